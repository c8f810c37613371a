// Plain byte and text-length helpers.
#include "services/system/bytes.h"

#include <cstddef>

// The C library's copy, from the host's library or the platform's own runtime; called by name so
// that a program linked with link-time optimisation takes it in.
extern "C" void* memmove(void* destination, const void* source, size_t count);

void fill_bytes(void* destination, uint8_t value, uint16_t count) {
    __builtin_memset(destination, value, count);
}

void copy_bytes(void* destination, const void* source, uint16_t count) {
    // Overlapping runs are copied so that no byte is overwritten before it is read.
    memmove(destination, source, count);
}

int16_t string_length(const char* text) {
    int16_t n = 0;
    while (text[n])
        ++n;
    return n;
}
