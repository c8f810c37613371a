// Plain byte and text-length helpers.
#include "services/system/bytes.h"

#include <cstddef>

// The compiler's own routines: the platform's library where there is one, and on DOS the few
// the platform's runtime supplies.
void fill_bytes(void* destination, uint8_t value, uint16_t count) {
    __builtin_memset(destination, value, count);
}

void copy_bytes(void* destination, const void* source, uint16_t count) {
    // Overlapping runs are copied so that no byte is overwritten before it is read.
    __builtin_memmove(destination, source, count);
}

int16_t string_length(const char* text) {
    int16_t n = 0;
    while (text[n])
        ++n;
    return n;
}
