// Plain byte and text-length helpers.
#include "services/system/bytes.h"

#include <cstddef>

// The C library's copy and length, from the host's library or the platform's own runtime;
// called by name so that a program linked with link-time optimisation takes them in.
extern "C" void* memmove(void* destination, const void* source, size_t count);
extern "C" size_t strlen(const char* text);
extern "C" int memcmp(const void* a, const void* b, size_t count);

void fill_bytes(void* destination, uint8_t value, uint16_t count) {
    __builtin_memset(destination, value, count);
}

void copy_bytes(void* destination, const void* source, uint16_t count) {
    // Overlapping runs are copied so that no byte is overwritten before it is read.
    memmove(destination, source, count);
}

int16_t bytes_equal(const void* a, const void* b, uint16_t count) {
    return memcmp(a, b, count) == 0 ? 1 : 0;
}

int16_t string_length(const char* text) {
    // The C library scans a word at a time: the environment lookups of every line scan much.
    return static_cast<int16_t>(strlen(text));
}

bool same_bytes(const char* a, const char* b) {
    int16_t i = 0;
    while (a[i] != 0 && a[i] == b[i])
        ++i;
    return a[i] == b[i];
}
