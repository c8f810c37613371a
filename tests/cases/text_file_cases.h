// Cases of the text-file services, shared by the host unit tests and the DOS check program: one
// table of cases, run on both targets.
#pragma once

#include <cstdint>

// A file of the given bytes and the lines the programs' reading loop gets from it.
struct ReadCase {
    const char* what;
    const char* bytes;
    const char* lines[6]; // ended by nullptr
};

inline constexpr ReadCase read_cases[] = {
    {"CR LF", "ONE\r\nTWO\r\n", {"ONE", "TWO", nullptr}},
    {"LF only", "ONE\nTWO\n", {"ONE", "TWO", nullptr}},
    {"no final line end", "ONE\r\nTWO", {"ONE", "TWO", nullptr}},
    {"empty line", "ONE\r\n\r\nTHREE\r\n", {"ONE", "", "THREE", nullptr}},
    {"empty LF line", "ONE\n\nTHREE", {"ONE", "", "THREE", nullptr}},
    {"end-of-text after the last line", "ONE\r\nTWO\r\n\x1a", {"ONE", "TWO", nullptr}},
    {"end-of-text hides what follows", "ONE\r\n\x1aJUNK\r\n", {"ONE", nullptr}},
    {"CR before another byte keeps that byte", "ONE\rTWO\r\n", {"ONE", "TWO", nullptr}},
    {"CR CR LF", "A\r\r\nB", {"A", "", "B", nullptr}},
    {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D", nullptr}},
    {"blanks kept", "  X  \r\n", {"  X  ", nullptr}},
    {"percent signs not expanded", "%PATH% ~65\r\n", {"%PATH% ~65", nullptr}},
    {"empty file", "", {nullptr}},
    {"only end-of-text", "\x1a", {nullptr}},
};

// Lengths of a line followed by a short one: the long line is cut to 121 characters and the
// next read still starts at the next line, for CR LF and LF line ends alike.
inline constexpr uint16_t long_line_lengths[] = {120, 121, 122, 123, 125, 126, 127, 128,
                                                 129, 254, 255, 256, 257, 300, 1000};

// The fixture of the file_exists cases in DOS names: directories first, then files.
inline constexpr const char* file_exists_directories[] = {"FOLDER", "SUB"};
inline constexpr const char* file_exists_files[] = {"ROTAPLAN.DAT", "SUB\\INNER.TXT"};

struct FileExistsCase {
    const char* name;
    int16_t found;
};

inline constexpr FileExistsCase file_exists_cases[] = {
    {"ROTAPLAN.DAT", 1},
    {"rotaplan.dat", 1},
    {"ROTAPLAN.BAT", 0},
    {"*.DAT", 1},
    {"ROTA????.*", 1},
    {"FOLDER", 0},
    {"SUB\\INNER.TXT", 1},
    {"SUB\\*.*", 1},
    {"NUL", 1},
    {"SUB\\NUL", 1},
    {"NOSUCH\\NUL", 0},
    {"", 0},
    {"..\\ROTAPLAN.DAT", 1},
    {"..\\..\\*.DAT", 1},
};
