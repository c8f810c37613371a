// BOOTCHK.COM has no room for the table of due dates within its part of the 64 KiB segment: it
// says so, and bootcheck on Linux shows the table (due_table.cpp).
#include "checker/checker.h"

int16_t due_table_shown() {
    return 0;
}

void due_table_row(int16_t, DateValue, int16_t) {}
