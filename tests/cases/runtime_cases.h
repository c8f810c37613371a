// Cases of the start-up services (command-line words, the environment, 32-bit arithmetic),
// shared by the host unit tests and the DOS check program.
#pragma once

#include <cstdint>

struct WordCase {
    const char* tail; // the command tail, as the platform keeps it without length and CR
    int16_t n;
    const char* word;
};

inline constexpr WordCase word_cases[] = {
    {"", 1, ""},
    {" first", 1, "first"},
    {" first", 2, ""},
    {" one   two", 2, "two"},
    {" one\ttwo  three ", 3, "three"},
    {" one\ttwo  three ", 4, ""},
    {"   lead", 1, "lead"},
    {" a b c d e f g h i j", 9, "i"},
    {" C:\\DATA\\CONTROL.TXT /X", 1, "C:\\DATA\\CONTROL.TXT"},
    {" C:\\DATA\\CONTROL.TXT /X", 2, "/X"},
};

// The top-level environment the find_env cases run on.
inline constexpr const char* env_environment[] = {
    "PATHEXT=.COM", "PATH=C:\\DOS;C:\\BIN", "comspec=C:\\COMMAND.COM", "EMPTY=", "X=1=2", nullptr};

struct EnvCase {
    const char* name;
    const char* value; // nullptr: not found
};

inline constexpr EnvCase env_cases[] = {
    {"PATH", "C:\\DOS;C:\\BIN"},
    {"path", "C:\\DOS;C:\\BIN"},
    {"PATH=", "C:\\DOS;C:\\BIN"},
    {"PATHEXT", ".COM"},
    {"PAT", nullptr},
    {"COMSPEC", "C:\\COMMAND.COM"},
    {"EMPTY", ""},
    {"X", "1=2"},
    {"MISSING", nullptr},
    {"", nullptr},
};

struct ArithmeticCase {
    int32_t a, b, product, quotient;
};

inline constexpr ArithmeticCase arithmetic_cases[] = {
    {60, 2, 120, 30},         {59, 2, 118, 29},
    {-7, 2, -14, -3},         {1193180, 723, 862669140, 1650},
    {0x10000, 0x10000, 0, 1}, {INT32_MIN, -1, INT32_MIN, INT32_MIN},
};
