// DISK's listing, for DISK itself and for the checker that shows what DISK would list.
#pragma once

#include <cstdint>

// Lists the files of the current drive's tree that DISK's arguments ("/T/B *.EXT") name, as the
// lines of a batch file that erases them when run with ERASE; returns DISK's exit code.
int disk_run(const char* arguments, uint16_t length);
// Where the lines go, one line (without its CR LF) a call: standard output when null.
extern void (*disk_output)(const char* line);
