// Fuzzes the message printer: colour tags, tilde codes and variables in any arrangement, on the
// screen and through standard output, in colour and in monochrome. Input: a control byte (bit 0
// standard output instead of the screen, bit 1 monochrome, bits 2-3 the colours before), then
// the text. The cursor must stay on the 80 x 25 screen; and where the text is one the model below
// covers (screen output in colour, no "%", "~" or control characters, no "normal" or "reverse"),
// the cells the first print_tagged writes hold its characters in the colours its tags chose.
#include "fuzz_machine.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"
#include "services/screen/screen.h"

#include <cstdio>

namespace {

// A written cell of the model: character and attribute.
struct Cell {
    uint8_t character;
    uint8_t attribute;
};

// The colour words whose effect depends only on the colour in force (a colour screen: the map is
// the identity); "underline" has none there.
bool apply_colour_word(const std::string& tag, uint8_t* foreground, uint8_t* background,
                       uint8_t* blink) {
    static const char* const colours[16] = {
        "black",      "blue",           "green",  "cyan",        "red",          "magenta",
        "brown",      "white",          "gray",   "bright blue", "bright green", "bright cyan",
        "bright red", "bright magenta", "yellow", "bright white"};
    for (uint8_t n = 0; n < 16; ++n)
        if (tag == colours[n]) {
            *foreground = n;
            return true;
        }
    if (tag == "bold")
        *foreground |= 8;
    else if (tag == "blink")
        *blink = 0x80;
    else if (tag == "highlight")
        *foreground = 15, *background = 0;
    else if (tag != "underline")
        return false;
    return true;
}

// What print_tagged writes for a text the model covers, from the given colours.
std::vector<Cell> modelled_cells(const std::string& text, uint8_t foreground, uint8_t background) {
    std::vector<Cell> cells;
    uint8_t blink = 0;
    auto write = [&](char c) {
        cells.push_back(
            {static_cast<uint8_t>(c), static_cast<uint8_t>(blink | background << 4 | foreground)});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            write(text[i]);
            continue;
        }
        size_t close = text.find('>', i + 1);
        if (close != std::string::npos) {
            std::string tag = text.substr(i + 1, close - i - 1);
            for (char& c : tag)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (apply_colour_word(tag, &foreground, &background, &blink)) {
                i = close;
                continue;
            }
        }
        write('<'); // no colour word: "<" and the next character as they stand
        if (i + 1 < text.size()) write(text[++i]);
    }
    return cells;
}

bool modelled(const std::string& text, uint8_t control) {
    if (control & 3) return false;
    std::string lower = text;
    for (char& c : lower) {
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7f || c == '%' || c == '~') return false;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower.find("normal") == std::string::npos && lower.find("reverse") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    const char* environment[] = {"RED=<red>", "LONG=<yellow on blue>xxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                                 nullptr};
    host_set_environment(environment);
    host_set_command_tail("<green> ~<");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t control = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = as_text(text, 256);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);

    host_set_monochrome(control & 2);
    host_reset_screen();
    detect_screen();
    if (control & 1)
        use_dos_output();
    else
        use_screen_output();
    set_colours((control >> 2) & 15, (control >> 6) & 3);
    uint8_t start_row = 0;
    uint8_t start_column = 0;
    video_get_cursor(&start_row, &start_column);
    print_tagged(bytes.data());
    if (modelled(text, control)) {
        std::vector<Cell> cells =
            modelled_cells(text.substr(0, 128), (control >> 2) & 15, (control >> 6) & 3);
        const uint8_t* screen = host_screen_cells();
        size_t at = static_cast<size_t>(start_row) * host_screen_columns + start_column;
        for (size_t k = 0; k < cells.size(); ++k) {
            promise(screen[(at + k) * 2] == cells[k].character,
                    "print_tagged shows each character of the text that is not a colour word");
            promise(screen[(at + k) * 2 + 1] == cells[k].attribute,
                    "print_tagged shows each character in the colours its tags chose");
        }
    }
    print_tagged(bytes.data());
    print_plain(bytes.data());

    uint8_t row = 0;
    uint8_t column = 0;
    video_get_cursor(&row, &column);
    if (row > 24 || column > 79) {
        std::fprintf(stderr, "cursor left the screen: row %u column %u\n", row, column);
        std::abort();
    }
    reset_colours();
    return 0;
}
