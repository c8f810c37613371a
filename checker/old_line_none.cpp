// BOOTCHK.COM has no room for the advice on *OLD lines: the scheduler's own warning for the line
// stays, and bootcheck on Linux adds the advice (old_line.cpp).
#include "checker/checker.h"

const char* old_line_advice() {
    return nullptr;
}
