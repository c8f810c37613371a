// The clock tick sped up for a DOSBox run, so that waits, wipes and tunes pass sooner: timer
// channel 0 loaded with a smaller divisor, the tick counter counting the same ticks.
#pragma once

#include <cstdint>

constexpr uint16_t normal_ticks = 0;  // 65536, the normal 18.2 ticks a second
constexpr uint16_t fast_ticks = 4096; // sixteen times as fast

// Loads timer channel 0, which drives the clock tick, with a divisor (0 is 65536).
inline void set_tick_divisor(uint16_t divisor) {
    asm volatile("pushfl\n\t"
                 "cli\n\t"
                 "movb $0x36, %%al\n\t"
                 "outb %%al, $0x43\n\t"
                 "movb %%bl, %%al\n\t"
                 "outb %%al, $0x40\n\t"
                 "movb %%bh, %%al\n\t"
                 "outb %%al, $0x40\n\t"
                 "popfl"
                 :
                 : "b"(divisor)
                 : "eax", "memory", "cc");
}
