// The checker's output: on the console the screen in colour, as the programs write; redirected,
// plain text through standard output, so that it can be read, kept or compared.
#include "checker/checker.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/bytes.h"
#include "services/system/dates.h"
#include "services/system/runtime.h"
#include "services/system/text_file.h"

namespace {

uint8_t on_console; // the output is the screen
uint8_t paging;     // a full screen waits for a key before it scrolls on
uint8_t page_lines; // lines ended since the last wait

// On the screen a report longer than the screen would scroll out of view unread: after every
// screenful but one line, a key goes on (Escape: no more waits).
void line_ended() {
    if (!paging || ++page_lines < screen_description.rows - 1) return;
    page_lines = 0;
    print_tagged("<YELLOW>-- more: a key goes on, Esc shows the rest --");
    uint8_t key = key_read();
    if (key == 0) key_read(); // the scan code of an extended key
    if (key == 27) paging = 0;
    reset_colours();
    print_plain("\r                                                \r");
}

} // namespace

void start_output() {
    on_console = static_cast<uint8_t>(dos_stdout_is_console());
    if (on_console) {
        detect_screen();
        use_screen_output();
        paging = screen_description.rows > 2;
    } else {
        use_dos_output();
    }
}

void say(const char* tagged) {
    if (on_console) {
        print_tagged(tagged);
        return;
    }
    char* plain = take_work_buffer();
    untagged_text(plain, tagged);
    dos_write_stdout(plain, static_cast<uint16_t>(string_length(plain)));
    give_work_buffer(plain);
}

void say_raw(const char* text, uint16_t length) {
    if (!on_console) {
        dos_write_stdout(text, length);
        return;
    }
    // On the screen the text goes through print_tagged, so that it takes the colour in force
    // (the plain path keeps the colour the cells had): each sign the expansion or the tags
    // would read is written as its character code, and so is a digit after such a code.
    char* piece = take_work_buffer();
    uint16_t n = 0;
    bool after_code = false;
    for (uint16_t i = 0; i <= length; ++i) {
        char c = i < length ? text[i] : 0;
        bool line_end = c == '\r' || c == '\n';
        if (n > work_buffer_size - 16 || line_end || i == length) {
            piece[n] = 0;
            if (n > 0) print_tagged(piece);
            n = 0;
            after_code = false;
        }
        if (i == length) break;
        if (line_end) {
            char end[2] = {c, 0};
            print_plain(end);
            if (c == '\n') line_ended();
            continue;
        }
        const char* code = nullptr;
        if (c == '%') code = "~37";
        if (c == '~') code = "~126";
        if (c >= '0' && c <= '9' && after_code) {
            static const char* const digits[] = {"~48", "~49", "~50", "~51", "~52",
                                                 "~53", "~54", "~55", "~56", "~57"};
            code = digits[c - '0'];
        }
        if (c == '<') {
            piece[n++] = '~';
            piece[n++] = '<';
            after_code = false;
        } else if (code) {
            for (const char* p = code; *p; ++p)
                piece[n++] = *p;
            after_code = true;
        } else {
            piece[n++] = c == 0 ? ' ' : c;
            after_code = false;
        }
    }
    give_work_buffer(piece);
}

void say_text(const char* text) {
    say_raw(text, static_cast<uint16_t>(string_length(text)));
}

void say_number(uint32_t n, int16_t width) {
    char digits[11];
    unsigned_to_text(digits, n);
    for (int16_t pad = static_cast<int16_t>(width - string_length(digits)); pad > 0; --pad)
        say_raw(" ", 1);
    say_text(digits);
}

void end_line() {
    if (on_console) {
        print_plain("\r\n");
        reset_colours();
        line_ended();
    } else {
        dos_write_stdout("\r\n", 2);
    }
}

int same_word(const char* a, const char* b, int16_t length_a) {
    int16_t i = 0;
    for (; i < length_a && b[i]; ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return 0;
    }
    return i == length_a && b[i] == 0;
}

int16_t ended_by_lone_return(TextFile* file) {
    uint8_t bytes[2] = {0, 0};
    if (file->position < 1 || file->position >= file->size) return 0;
    if (read_bytes_at(file, file->position - 1, bytes, 2) != 2) return 0;
    return bytes[0] == '\r' && bytes[1] != '\n';
}
