// The three files of a run and the line model: reading and normalising a data line, recognising
// its keyword, and writing it on to ROTAPLAN.TMP and ROTAPLAN.BAT.
//
// ROTAPLAN.TMP receives the user's text as it stands in the data file (leading blanks removed),
// not its expansion, so that "%%", "%NAME%" and "~65" survive every run, and lines longer than a
// string holds pass through whole. The keyword test and ROTAPLAN.BAT see the expanded line.
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/system/runtime.h"

namespace {

constexpr uint8_t end_of_text = 0x1A;
constexpr int16_t keyword_count = 11;
constexpr uint16_t copy_chunk = 128;

// The keywords in the order they are tested.
const char* const keywords[keyword_count] = {
    "*DAILY", "*WEEKLY", "*MONTHLY", "*YEARLY", "*DATE", "*END",
    "*OLD",   "*PASS",   "*CHOICE",  "*READ",   "MENU",
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Leading blanks of the raw line (as far as it was read).
uint32_t leading_blanks() {
    uint32_t n = 0;
    while (is_blank(scheduler.raw_line[n]))
        ++n;
    return n;
}

bool line_read_whole() {
    return scheduler.line_length <= static_cast<uint32_t>(copy_limit);
}

// Writes bytes to ROTAPLAN.TMP; a short write blocks the update of the data file.
void put_next_bytes(const char* bytes, uint16_t count) {
    if (count == 0 || scheduler.next_failed) return;
    if (scheduler.preview) {
        scheduler.preview->output(2, bytes, count);
        return;
    }
    if (write_text(2, bytes, static_cast<int16_t>(count), &scheduler.next_file) == count) return;
    scheduler.next_failed = 1;
    block_update(next_incomplete);
}

// Copies bytes of the data file from start up to end to ROTAPLAN.TMP.
void copy_data_bytes(uint32_t start, uint32_t end) {
    char chunk[copy_chunk];
    while (start < end) {
        uint32_t want = end - start < copy_chunk ? end - start : copy_chunk;
        uint16_t got =
            read_bytes_at(&scheduler.data_file, start, chunk, static_cast<uint16_t>(want));
        if (got == 0) {
            // The line was there a moment ago: the data file is failing.
            block_update(data_unreadable);
            return;
        }
        put_next_bytes(chunk, got);
        start += got;
    }
}

// Where the raw text after the keyword's space starts and ends, blanks trimmed on both sides
// (trailing ones only when the whole line was read).
void raw_date_text(uint32_t* start, uint32_t* end) {
    uint32_t i = leading_blanks();
    while (scheduler.raw_line[i] != 0 && scheduler.raw_line[i] != ' ')
        ++i;
    if (scheduler.raw_line[i] == 0 && line_read_whole()) {
        *start = *end = 0;
        return;
    }
    while (is_blank(scheduler.raw_line[i]))
        ++i;
    uint32_t last = scheduler.line_length;
    if (line_read_whole())
        while (last > i && is_blank(scheduler.raw_line[last - 1]))
            --last;
    *start = scheduler.line_offset + i;
    *end = scheduler.line_offset + (last > i ? last : i);
}

// The decimal digits of a line number.
void number_text(char* destination, uint32_t n) {
    char digits[11];
    int16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int16_t k = 0; k < count; ++k)
        destination[k] = digits[count - 1 - k];
    destination[count] = 0;
}

// The two texts are the same, byte for byte.
bool same_bytes(const char* a, const char* b) {
    int16_t i = 0;
    while (a[i] != 0 && a[i] == b[i])
        ++i;
    return a[i] == b[i];
}

// The job line would be cut: on the data line itself, or by the expansion of its sequences.
int16_t job_line_cut() {
    Scheduler& s = scheduler;
    if (!line_read_whole()) return 1;
    int16_t length = s.job_length;
    bool changed = s.job_changed != 0;
    if (length < 0) {
        char* expanded = take_work_buffer();
        char* trimmed = s.raw_line + leading_blanks();
        length = expand_text(1, expanded, trimmed);
        changed = !same_bytes(expanded, trimmed);
        give_work_buffer(expanded);
    }
    // A variable's value is cut to what a line holds inside the expansion: an expanded line that
    // fills the whole line may have lost its end.
    return length > copy_limit || (changed && length == copy_limit) ? 2 : 0;
}

// current_line := the raw line expanded, leading blanks removed (as trim_left makes it), and the
// facts the job line test needs of the expansion of the raw line without its leading blanks.
// Blanks expand to themselves, so that expansion is the tail of this one unless this one ran
// into the expansion limit, which the leading blanks bring nearer; then it is left for later.
void normalise_line() {
    Scheduler& s = scheduler;
    char* expanded = take_work_buffer();
    int16_t length = expand_text(1, expanded, s.raw_line);
    int16_t i = 0;
    while (is_blank(expanded[i]))
        ++i;
    copy_string(expanded + i, s.current_line);
    s.job_length = -1;
    if (length < expand_limit) {
        uint32_t blanks = leading_blanks();
        s.job_length = static_cast<int16_t>(length - blanks);
        s.job_changed = same_bytes(expanded + blanks, s.raw_line + blanks) ? 0 : 1;
    }
    give_work_buffer(expanded);
}

// 1 when a text holds no sequence, so that every expansion of it is the text itself.
bool plain_text(const char* text) {
    for (int16_t i = 0; text[i] != 0; ++i)
        if (text[i] == '%' || text[i] == '~') return false;
    return true;
}

// word := the first word of a plain current line as the general way makes it (the text up to
// and with its first space, or the whole, trailing blanks off, in capitals); first_space set.
void plain_first_word(char* word) {
    Scheduler& s = scheduler;
    const char* line = s.current_line;
    int16_t end = 0;
    while (line[end] != 0 && line[end] != ' ')
        ++end;
    s.first_space = static_cast<int16_t>(line[end] == ' ' ? end + 1 : 0);
    if (line[end] == ' ') ++end;
    while (end > 0 && is_blank(line[end - 1]))
        --end;
    for (int16_t i = 0; i < end; ++i)
        word[i] = line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 32) : line[i];
    word[end] = 0;
}

} // namespace

const char* keyword_text(int16_t keyword) {
    return keywords[keyword];
}

void open_scheduler_files() {
    Scheduler& s = scheduler;
    if (!open_text_file("ROTAPLAN.DAT", "r", &s.data_file) && file_exists("ROTAPLAN.DAT"))
        block_update(data_unreadable);
    if (!open_text_file("ROTAPLAN.TMP", "w", &s.next_file)) block_update(next_not_created);
    if (!open_text_file("ROTAPLAN.BAT", "w", &s.batch_file)) block_update(batch_not_created);
}

int16_t read_data_line() {
    Scheduler& s = scheduler;
    if (at_end_of_file(&s.data_file)) return 0;
    s.line_offset = s.data_file.position;
    if (!read_line(s.raw_line, &s.data_file)) {
        // After a last line ended by a carriage return alone nothing is left, which is no line.
        // Short of the end, more was there that could not be read: it is lost to this run.
        if (s.data_file.position < s.data_file.size) block_update(data_unreadable);
        return 0;
    }
    ++s.line_number;
    s.line_length = s.data_file.line_length;
    s.next_form = next_as_written;
    normalise_line();
    return 1;
}

int16_t recognise_keyword() {
    Scheduler& s = scheduler;
    char* candidate = take_work_buffer();
    // The comparison sees both texts expanded; a keyword is its own expansion, and so is the
    // word of a plain line.
    char* word = candidate;
    if (plain_text(s.current_line)) {
        plain_first_word(candidate);
    } else {
        s.first_space = string_pos(" ", s.current_line);
        if (s.first_space > 0)
            string_mid(candidate, s.current_line, 1, s.first_space);
        else
            assign_string(candidate, s.current_line);
        trim_right(candidate, candidate);
        upcase(candidate, candidate);
        word = take_work_buffer();
        expand_text(1, word, candidate);
    }
    int16_t found = keyword_none;
    for (int16_t k = 0; k < keyword_count && found == keyword_none; ++k)
        if (same_bytes(word, keywords[k])) found = k;
    if (word != candidate) give_work_buffer(word);
    if (found != keyword_none) assign_string(s.keyword, candidate);
    give_work_buffer(candidate);
    return found;
}

void write_next_line() {
    Scheduler& s = scheduler;
    if (!s.preview && (s.next_file.flags & text_file_open) == 0) return;
    if (s.next_form == next_rewritten) {
        put_next_bytes(s.current_line, static_cast<uint16_t>(string_length(s.current_line)));
    } else if (s.next_form == next_old) {
        put_next_bytes("*OLD    ", 8);
        uint32_t start = 0, end = 0;
        raw_date_text(&start, &end);
        copy_data_bytes(start, end);
    } else {
        copy_data_bytes(s.line_offset + leading_blanks(), s.line_offset + s.line_length);
    }
    put_next_bytes("\r\n", 2);
}

void write_batch_line() {
    Scheduler& s = scheduler;
    if (!s.preview && (s.batch_file.flags & text_file_open) == 0) return;
    int16_t cut = job_line_cut();
    if (cut == 1) return; // reported when the line was read
    if (cut == 2) {
        add_line_message("<RED>LINE ", s.line_number,
                         " TOO LONG EXPANDED: LEFT OUT OF ROTAPLAN.BAT!");
        return;
    }
    if (s.batch_failed) return;
    if (s.preview) {
        char bytes[line_buffer_size];
        s.preview->output(1, bytes, text_bytes(1, s.current_line, expand_limit, bytes));
        return;
    }
    if (write_text(1, s.current_line, expand_limit, &s.batch_file) != 0) return;
    s.batch_failed = 1;
    block_update(batch_incomplete);
}

void warn_long_line(int16_t keyword) {
    Scheduler& s = scheduler;
    if (line_read_whole()) return;
    const char* what = ": KEPT WHOLE";
    if (keyword == keyword_none && s.section_on) what = ": LEFT OUT OF ROTAPLAN.BAT!";
    if (s.next_form == next_rewritten) what = "";
    char* text = take_work_buffer();
    assign_string(text, " OVER 121 CHARACTERS");
    append_string(what, text);
    add_line_message("<RED>LINE ", s.line_number, text);
    give_work_buffer(text);
}

void close_scheduler_files() {
    Scheduler& s = scheduler;
    TextFile& data = s.data_file;
    if ((data.flags & text_file_open) != 0 && data.position < data.size) {
        // The reading stopped early: only an end-of-text byte may end a data file there.
        uint8_t byte = 0;
        if (read_bytes_at(&data, data.position, &byte, 1) != 1 || byte != end_of_text)
            block_update(data_unreadable);
    }
    close_text_file(&s.data_file);
    // The last bytes of a file may reach the disk only at its close, which can fail then.
    if (!close_text_file(&s.next_file)) block_update(next_incomplete);
    if (!close_text_file(&s.batch_file)) block_update(batch_incomplete);
}

void block_update(uint8_t reason) {
    if (scheduler.update_block == update_allowed) scheduler.update_block = reason;
}

void add_line_message(const char* before, uint32_t number, const char* after) {
    char* text = take_work_buffer();
    assign_string(text, before);
    char digits[11];
    number_text(digits, number);
    append_string(digits, text);
    append_string(after, text);
    show_message(text);
    give_work_buffer(text);
}

void quote_for_message(char* destination, const char* text, int16_t limit) {
    int16_t n = 0;
    for (int16_t i = 0; text[i] != 0 && i < limit; ++i) {
        char c = text[i];
        const char* as = nullptr;
        if (c == '<') as = "~<";
        if (c == '~') as = "~126";
        if (c == '%') as = "%%";
        if (!as) {
            destination[n++] = c;
            continue;
        }
        for (int16_t k = 0; as[k] != 0; ++k)
            destination[n++] = as[k];
    }
    destination[n] = 0;
}
