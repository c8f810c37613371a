// Keyboard through the DOS console, the clock tick counter, the speaker and the mouse driver.
#include "platform/dos/dos.h"
#include "platform/platform.h"

int key_waiting() {
    uint16_t ax;
    asm volatile("int $0x21" : "=a"(ax) : "0"(static_cast<uint16_t>(0x0B00)) : "memory", "cc");
    return static_cast<uint8_t>(ax) != 0;
}

// Function 08h rather than 07h: the console's break handling stays in force while waiting.
uint8_t key_read() {
    uint16_t ax;
    asm volatile("int $0x21" : "=a"(ax) : "0"(static_cast<uint16_t>(0x0800)) : "memory", "cc");
    return static_cast<uint8_t>(ax);
}

uint32_t clock_ticks(int* midnight) {
    uint16_t ax;
    uint16_t high;
    uint16_t low;
    asm volatile("int $0x1A"
                 : "=a"(ax), "=c"(high), "=d"(low)
                 : "0"(static_cast<uint16_t>(0x0000))
                 : "memory", "cc");
    *midnight = static_cast<uint8_t>(ax) != 0;
    return static_cast<uint32_t>(high) << 16 | low;
}

void speaker_set_divisor(uint16_t divisor) {
    uint16_t ax = 0xB6; // channel 2, low byte then high byte, square wave
    asm volatile("outb %%al, $0x43\n\t"
                 "movb %%bl, %%al\n\t"
                 "outb %%al, $0x42\n\t"
                 "movb %%bh, %%al\n\t"
                 "outb %%al, $0x42"
                 : "+a"(ax)
                 : "b"(divisor)
                 : "memory");
}

uint8_t speaker_control() {
    uint8_t value;
    asm volatile("inb $0x61, %0" : "=a"(value) : : "memory");
    return value;
}

void speaker_set_control(uint8_t value) {
    asm volatile("outb %0, $0x61" : : "a"(value) : "memory");
}

namespace {

// Whether a mouse driver sits behind int 33h: an empty vector must not be called.
bool mouse_vector_set() {
    return interrupt_vector(0x33) != 0;
}

} // namespace

int mouse_reset() {
    if (!mouse_vector_set()) return 0;
    uint16_t ax;
    uint16_t bx;
    asm volatile("int $0x33"
                 : "=a"(ax), "=b"(bx)
                 : "0"(static_cast<uint16_t>(0x0000))
                 : "memory", "cc");
    return ax == 0xFFFF;
}

void mouse_show() {
    uint16_t ax;
    asm volatile("int $0x33" : "=a"(ax) : "0"(static_cast<uint16_t>(0x0001)) : "memory", "cc");
}

void mouse_hide() {
    uint16_t ax;
    asm volatile("int $0x33" : "=a"(ax) : "0"(static_cast<uint16_t>(0x0002)) : "memory", "cc");
}

void mouse_read(uint16_t* x, uint16_t* y, uint16_t* buttons) {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x33"
                 : "=a"(ax), "=b"(bx), "=c"(cx), "=d"(dx)
                 : "0"(static_cast<uint16_t>(0x0003))
                 : "memory", "cc");
    *x = cx;
    *y = dx;
    *buttons = bx;
}

void mouse_set_position(uint16_t x, uint16_t y) {
    uint16_t ax;
    asm volatile("int $0x33"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0004)), "c"(x), "d"(y)
                 : "memory", "cc");
}
