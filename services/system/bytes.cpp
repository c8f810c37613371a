// Plain byte and text-length helpers.
#include "services/system/bytes.h"

#include <cstddef>

void fill_bytes(void* destination, uint8_t value, uint16_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint16_t i = 0; i < count; ++i)
        out[i] = value;
}

void copy_bytes(void* destination, const void* source, uint16_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // Overlapping runs are copied so that no byte is overwritten before it is read.
    if (reinterpret_cast<uintptr_t>(out) <= reinterpret_cast<uintptr_t>(in)) {
        for (uint16_t i = 0; i < count; ++i)
            out[i] = in[i];
    } else {
        for (uint16_t i = count; i > 0; --i)
            out[i - 1] = in[i - 1];
    }
}

int16_t string_length(const char* text) {
    int16_t n = 0;
    while (text[n])
        ++n;
    return n;
}
