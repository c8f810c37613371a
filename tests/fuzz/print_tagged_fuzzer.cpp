// Fuzzes the message printer: colour tags, tilde codes and variables in any arrangement, on the
// screen and through standard output, in colour and in monochrome, from any cell of the screen.
// Input: a control byte (bit 0 standard output instead of the screen, bit 1 monochrome, bits 2-5
// the foreground and bits 6-7 the background set before), a position byte (bits 3-7 the row, taken
// modulo 25; bits 0-2 one of eight columns, the last among them), then the text. The text is
// printed twice with print_tagged and once with print_plain; after each call the whole screen
// (characters and attributes), the cursor, the colours and what went to standard output must be
// what a model of the tags, the two character paths, wrapping and scrolling says, for every input.
// The model expands the text itself, by the rules of the text expansion, over the environment
// and command line set below; only %0, the program's own path, is asked of the runtime.
#include "fuzz_machine.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

#include <cstring>
#include <sys/mman.h>

namespace {

constexpr int rows = host_screen_rows;
constexpr int columns = host_screen_columns;

// The screen, cursor, colours and standard output as the Part says a run leaves them.
struct Model {
    uint8_t cells[host_screen_bytes]; // character, attribute, row by row
    int row;                          // cursor, from 0
    int column;                       // from 0
    uint8_t foreground;
    uint8_t background;
    uint8_t blink;
    uint8_t default_foreground;
    uint8_t default_background;
    bool default_captured;
    bool reverse;
    bool monochrome;
    bool dos_output;
    uint8_t map[16];    // the colour map of the screen kind
    std::string output; // what went to standard output
};

uint8_t* cell(Model& m, int row, int column) {
    return m.cells + (row * columns + column) * 2;
}

// The screen moves up one line; the new bottom line is blank in the attribute of the cell at the
// cursor, as the BIOS teletype leaves it.
void scroll(Model& m) {
    uint8_t attribute = cell(m, m.row, m.column)[1];
    std::memmove(m.cells, m.cells + columns * 2, (rows - 1) * columns * 2);
    for (int c = 0; c < columns; ++c) {
        cell(m, rows - 1, c)[0] = ' ';
        cell(m, rows - 1, c)[1] = attribute;
    }
}

// The cursor one column on; past the last column to the next row, past the bottom a scroll.
void advance(Model& m) {
    if (m.column < columns - 1) {
        ++m.column;
    } else if (m.row < rows - 1) {
        ++m.row;
        m.column = 0;
    } else {
        m.column = 0;
        scroll(m);
    }
}

// Carriage return, line feed, bell and backspace, alike on both paths; true when c is one.
bool control(Model& m, uint8_t c) {
    switch (c) {
    case '\r':
        m.column = 0;
        return true;
    case '\n':
        if (m.row < rows - 1)
            ++m.row;
        else
            scroll(m);
        return true;
    case 0x07: // the platform's beep; nothing written
        return true;
    case 0x08:
        if (m.column > 0) --m.column;
        return true;
    default:
        return false;
    }
}

// One character of tagged text: the cell takes the colours in force.
void put(Model& m, uint8_t c) {
    if (m.dos_output) {
        m.output += static_cast<char>(c);
        return;
    }
    if (control(m, c)) return;
    if (c == '\t') { // handed to the console output, which is not the screen here
        m.output += '\t';
        return;
    }
    cell(m, m.row, m.column)[0] = c;
    cell(m, m.row, m.column)[1] =
        static_cast<uint8_t>(((m.background << 4) + m.foreground) | m.blink);
    advance(m);
}

// One character of plain text: the cell keeps its attribute.
void put_plain(Model& m, uint8_t c) {
    if (m.dos_output) {
        m.output += static_cast<char>(c);
        return;
    }
    if (control(m, c)) return;
    cell(m, m.row, m.column)[0] = c;
    advance(m);
}

// The colour word a tag names (its letters folded to small ones), applied; false when it is none.
bool colour_word(Model& m, std::string tag) {
    for (char& c : tag)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    static const char* const colours[16] = {
        "black",      "blue",           "green",  "cyan",        "red",          "magenta",
        "brown",      "white",          "gray",   "bright blue", "bright green", "bright cyan",
        "bright red", "bright magenta", "yellow", "bright white"};
    for (int n = 0; n < 16; ++n)
        if (tag == colours[n]) {
            m.foreground = m.map[n];
            return true;
        }
    if (tag == "blink") {
        m.blink = 0x80;
    } else if (tag == "bold") {
        m.foreground |= 8;
    } else if (tag == "highlight") {
        m.foreground = m.map[15];
        m.background = m.map[0];
    } else if (tag == "normal") {
        m.foreground = m.default_foreground;
        m.background = m.default_background;
        m.blink = 0;
    } else if (tag == "reverse") {
        if (m.foreground == m.map[7] && m.background == m.map[0]) {
            m.reverse = true;
            m.foreground = m.map[0];
        }
        m.default_background = m.background;
        m.background = m.map[7];
    } else if (tag == "underline") {
        if (m.monochrome) m.foreground = 1, m.background = 1;
    } else {
        return false;
    }
    return true;
}

// print_tagged of a text, whose expansion is work.
void print_tagged_model(Model& m, const std::string& work) {
    for (int n = 0; n < 16; ++n)
        m.map[n] = !m.monochrome ? n : n == 0 ? 0 : n <= 8 ? 7 : 15;
    if (!m.default_captured) {
        m.default_foreground = m.foreground;
        m.default_captured = true;
    }
    if (m.reverse && m.foreground == m.map[7]) m.foreground = m.map[0];
    for (size_t i = 0; i < work.size();) {
        uint8_t c = static_cast<uint8_t>(work[i]);
        if (c == '~') {
            bool escaped = i + 1 < work.size() && work[i + 1] == '<';
            put(m, escaped ? '<' : '~');
            i += escaped ? 2 : 1;
            continue;
        }
        if (c != '<') {
            put(m, c);
            ++i;
            continue;
        }
        size_t close = work.find('>', i + 1);
        if (close != std::string::npos && colour_word(m, work.substr(i + 1, close - i - 1))) {
            i = close + 1;
            continue;
        }
        put(m, '<'); // no colour word: the "<" and the one character after it, as they stand
        ++i;
        if (i < work.size()) put(m, static_cast<uint8_t>(work[i++]));
    }
}

// The machine's environment and command line, as the fuzzer sets them.
const char* const environment[] = {"RED=<red>", "LONG=<yellow on blue>xxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                                   nullptr};
const char* const command_tail = "<green> ~<";

// What the expansion puts for %name%: the value of the variable whose name matches, each
// character OR-ed with 20h on both sides, a "=" ending the name ignored; or nothing.
std::string variable(std::string name) {
    if (!name.empty() && name.back() == '=') name.pop_back();
    for (const char* const* entry = environment; *entry; ++entry) {
        std::string text = *entry;
        if (text.size() <= name.size() || text[name.size()] != '=') continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i)
            same = same && (text[i] | 0x20) == (name[i] | 0x20);
        if (same) return text.substr(name.size() + 1);
    }
    return "";
}

// Word d of the command line: 0 is the program's own path, 1 to 9 the blank-separated words.
std::string word(int d) {
    if (d == 0) {
        char path[256] = {};
        command_word(path, 0);
        return path;
    }
    std::string tail = command_tail;
    int n = 0;
    for (size_t i = 0; i < tail.size();) {
        while (i < tail.size() && tail[i] == ' ')
            ++i;
        size_t end = tail.find(' ', i);
        if (end == std::string::npos) end = tail.size();
        if (end > i && ++n == d) return tail.substr(i, end - i);
        i = end;
    }
    return "";
}

// The text expanded with the tilde switch on: at most 128 characters, a value at most 121.
std::string expanded(const std::string& text) {
    std::string out;
    auto add = [&](const std::string& piece) {
        out += piece;
        if (out.size() > static_cast<size_t>(expand_limit)) out.resize(expand_limit);
    };
    size_t i = 0;
    while (i < text.size() && out.size() < static_cast<size_t>(expand_limit)) {
        char c = text[i];
        if (c == '%') {
            if (i + 1 == text.size() || text[i + 1] == ' ') {
                add("%");
                ++i;
            } else if (text[i + 1] == '%') {
                i += 2;
            } else if (text[i + 1] >= '0' && text[i + 1] <= '9') {
                add(word(text[i + 1] - '0').substr(0, 121));
                i += 2;
            } else {
                size_t close = text.find_first_of("%\r", i + 1);
                if (close == std::string::npos || text[close] == '\r') break;
                add(variable(text.substr(i + 1, close - i - 1)).substr(0, 121));
                i = close + 1;
            }
        } else if (c == '~') {
            if (i + 1 == text.size()) break;
            char next = text[i + 1];
            if (next >= '0' && next <= '9') {
                unsigned code = 0;
                for (i += 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                    code = (code * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFF;
                if (code == 0) break;
                add(std::string(1, static_cast<char>(code)));
            } else if (next == '<') {
                add("~<");
                i += 2;
            } else {
                add(std::string(1, next));
                i += 2;
            }
        } else {
            add(std::string(1, c));
            ++i;
        }
    }
    return out;
}

// The model from the machine's state before the calls.
Model machine_now(bool dos_output) {
    Model m;
    std::memcpy(m.cells, host_screen_cells(), host_screen_bytes);
    uint8_t row = 0;
    uint8_t column = 0;
    video_get_cursor(&row, &column);
    m.row = row;
    m.column = column;
    const ColourState& s = colour_state;
    m.foreground = s.foreground;
    m.background = s.background;
    m.blink = s.blink;
    m.default_foreground = s.default_foreground;
    m.default_background = s.default_background;
    m.default_captured = s.default_captured;
    m.reverse = s.reverse;
    m.monochrome = screen_description.monochrome;
    m.dos_output = dos_output;
    return m;
}

int captured_output = -1; // standard output while a call runs: a file in memory

std::string output_so_far() {
    std::string text;
    off_t length = lseek(captured_output, 0, SEEK_END);
    text.resize(static_cast<size_t>(length));
    if (length > 0 && pread(captured_output, text.data(), text.size(), 0) != length) std::abort();
    return text;
}

// The machine after a call against the model: every cell, the cursor, the colours, the output.
void check(const Model& m, const char* call) {
    const uint8_t* screen = host_screen_cells();
    for (int k = 0; k < rows * columns; ++k) {
        if (screen[k * 2] != m.cells[k * 2]) {
            std::fprintf(stderr, "%s: row %d column %d holds %02X, the model %02X\n", call,
                         k / columns + 1, k % columns + 1, screen[k * 2], m.cells[k * 2]);
            promise(false, "the screen shows each character where the tags and paths put it");
        }
        if (screen[k * 2 + 1] != m.cells[k * 2 + 1]) {
            std::fprintf(stderr, "%s: row %d column %d attribute %02X, the model %02X\n", call,
                         k / columns + 1, k % columns + 1, screen[k * 2 + 1], m.cells[k * 2 + 1]);
            promise(false, "each cell has the colours the tags chose");
        }
    }
    uint8_t row = 0;
    uint8_t column = 0;
    video_get_cursor(&row, &column);
    if (row != m.row || column != m.column)
        std::fprintf(stderr, "%s: cursor at row %d column %d, the model's row %d column %d\n", call,
                     row + 1, column + 1, m.row + 1, m.column + 1);
    promise(row == m.row && column == m.column, "the cursor ends where the model's does");
    const ColourState& s = colour_state;
    promise(s.foreground == m.foreground && s.background == m.background && s.blink == m.blink,
            "the colours in force are those the tags left");
    promise(s.default_foreground == m.default_foreground &&
                s.default_background == m.default_background &&
                (s.default_captured != 0) == m.default_captured && (s.reverse != 0) == m.reverse,
            "the default colours and the reverse mark are those the tags left");
    promise(output_so_far() == m.output, "standard output takes exactly the text shown there");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    host_set_environment(environment);
    host_set_command_tail(command_tail);
    captured_output = memfd_create("print_tagged_output", 0);
    if (captured_output < 0 || dup2(captured_output, 1) < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint8_t control_byte = data[0];
    uint8_t position = data[1];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text = as_text(text, 256);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    if (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) std::abort();

    host_set_monochrome(control_byte & 2);
    host_reset_screen();
    detect_screen();
    // Cells of every attribute, so that a wrong colour or a scroll's new line shows.
    for (int k = 0; k < rows * columns; ++k)
        video_store(screen_description.monochrome, static_cast<uint16_t>(k * 2),
                    static_cast<uint8_t>('a' + k % 26), static_cast<uint8_t>(k * 7),
                    screen_description.snow_prone);
    static const uint8_t start_columns[8] = {0, 1, 8, 40, 76, 77, 78, 79};
    video_set_cursor(static_cast<uint8_t>((position >> 3) % rows), start_columns[position & 7]);
    bool dos = control_byte & 1;
    if (dos)
        use_dos_output();
    else
        use_screen_output();
    set_colours((control_byte >> 2) & 15, (control_byte >> 6) & 3);

    std::string work = expanded(text);
    char service[2 * expand_limit + 2] = {};
    expand_text(1, service, bytes.data());
    if (work != service)
        std::fprintf(stderr, "expanded by the rules: \"%s\"\nby expand_text:        \"%s\"\n",
                     work.c_str(), service);
    promise(work == service, "the text is expanded by the rules of the text expansion");
    Model model = machine_now(dos);
    print_tagged_model(model, work);
    print_tagged(bytes.data());
    check(model, "first print_tagged");
    print_tagged_model(model, work);
    print_tagged(bytes.data());
    check(model, "second print_tagged");
    for (char c : text)
        put_plain(model, static_cast<uint8_t>(c));
    print_plain(bytes.data());
    check(model, "print_plain");
    reset_colours();
    return 0;
}
