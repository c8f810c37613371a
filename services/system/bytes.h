// Plain byte and text-length helpers of the freestanding code: the ground under the start-up
// services and the string operations alike, so that each of those uses them and not each other.
#pragma once

#include <cstdint>

// Sets count bytes to value.
void fill_bytes(void* destination, uint8_t value, uint16_t count);
// Copies count bytes; overlapping runs are copied as if through a buffer.
void copy_bytes(void* destination, const void* source, uint16_t count);
// 1 when the count bytes at a and b are the same.
int16_t bytes_equal(const void* a, const void* b, uint16_t count);
// Number of characters before the terminator.
int16_t string_length(const char* text);
// The two texts are the same byte for byte as they stand: for texts already expanded, which
// compare_exact would expand again.
bool same_bytes(const char* a, const char* b);
