// The few routines the compiler may call on its own for copies, fills and comparisons.
#include <cstddef>
#include <cstdint>

extern "C" {

// Copies and fills go four bytes a step, the rest a byte a step: a repeated string step costs
// the same whatever its width.
void* memcpy(void* destination, const void* source, size_t count) {
    void* d = destination;
    size_t words = count >> 2;
    asm volatile("rep movsl\n\t"
                 "movl %%edx, %%ecx\n\t"
                 "rep movsb"
                 : "+D"(d), "+S"(source), "+c"(words)
                 : "d"(count & 3)
                 : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    void* d = destination;
    size_t words = count >> 2;
    uint32_t pattern = static_cast<uint8_t>(value) * 0x01010101u;
    asm volatile("rep stosl\n\t"
                 "movl %%edx, %%ecx\n\t"
                 "rep stosb"
                 : "+D"(d), "+c"(words)
                 : "a"(pattern), "d"(count & 3)
                 : "memory");
    return destination;
}

// Copies backwards when the destination lies above an overlapping source.
void* memmove(void* destination, const void* source, size_t count) {
    if (destination <= source || static_cast<const char*>(source) + count <= destination)
        return memcpy(destination, source, count);
    void* d = static_cast<char*>(destination) + count - 1;
    const void* s = static_cast<const char*>(source) + count - 1;
    asm volatile("std\n\t"
                 "rep movsb\n\t"
                 "cld"
                 : "+D"(d), "+S"(s), "+c"(count)
                 :
                 : "memory");
    return destination;
}

// The length of a text: a scan for its terminating zero byte. Kept out of line: a call is
// shorter than the scan's set-up at every place that asks.
__attribute__((noinline)) size_t strlen(const char* text) {
    const char* p = text;
    size_t left = ~static_cast<size_t>(0);
    asm volatile("repne scasb" : "+D"(p), "+c"(left) : "a"(0) : "memory");
    return ~left - 1;
}

int memcmp(const void* a, const void* b, size_t count) {
    if (count == 0) return 0;
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    // The step stops past the first byte that differs, or past the last.
    asm volatile("repe cmpsb" : "+S"(x), "+D"(y), "+c"(count) : : "memory", "cc");
    return x[-1] - y[-1];
}

} // extern "C"
