// The two fatal errors as the calling batch file meets them, shared by the host program tests and
// the DOS run of the same demo program: the exact message and error level.
#pragma once

struct FatalCase {
    const char* word;     // what the demo is asked to do
    const char* settings; // a setting of the host backend, or "" (the DOS run takes only these)
    const char* output;   // exactly what reaches standard output
    int exit_code;
};

inline constexpr FatalCase fatal_cases[] = {
    {"memory", "DOSHOST_MEMORY=20000", "CORELIB Allocation Error", 8},
    {"memory", "", "CORELIB Allocation Error", 8},
    {"pool", "", "CORELIB Allocation Error", 8},
    {"divide", "", "Division By Zero\r\n", 1},
    {"nothing", "", "no error\r\n", 0},
};
