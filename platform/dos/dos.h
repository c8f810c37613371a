// What the pieces of the DOS backend share: the program's segment, far memory access and the
// turning of carry flag and AX into the result of platform.h.
#pragma once

#include <cstdint>

// The segment of the program: code, data, heap and stack (tiny model, CS = DS = ES = SS).
extern uint16_t dos_own_segment;

// The 16-bit offset of a near pointer: -m16 pointers are 32 bits wide, only the low half
// addresses the segment.
inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// 0 when DOS reported success (carry clear), otherwise the DOS error code it left in AX.
inline uint16_t dos_result(bool carry, uint16_t ax) {
    return carry ? ax : 0;
}

// The disk transfer area of a directory search (int 21h 4Eh, 4Fh), as DOS fills it.
struct DosSearchArea {
    uint8_t reserved[21]; // DOS's own state of the search
    uint8_t attributes;   // attribute bits of the entry found
    uint16_t time;        // time of last writing
    uint16_t date;        // date of last writing
    uint32_t size;        // size in bytes
    char name[13];        // "NAME.EXT" and a zero byte
} __attribute__((packed));
static_assert(sizeof(DosSearchArea) == 43);

// Makes area the disk transfer area that the next directory searches fill (int 21h 1Ah).
inline void set_transfer_area(DosSearchArea* area) {
    uint16_t ax;
    asm volatile("int $0x21"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x1A00)), "d"(near_offset(area))
                 : "memory", "cc");
}

// A byte outside the program's segment, read through FS.
inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\t"
                 "movb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

// A word outside the program's segment, read through FS.
inline uint16_t far_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\t"
                 "movw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

// The far address (segment high, offset low) held by an interrupt vector (int 21h 35h).
inline uint32_t interrupt_vector(uint8_t number) {
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %0\n\t"
                 "popw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3500 | number))
                 : "memory", "cc");
    return static_cast<uint32_t>(segment) << 16 | offset;
}

// Points an interrupt vector at a far address (segment high, offset low) (int 21h 25h).
inline void set_interrupt_vector(uint8_t number, uint32_t handler) {
    uint16_t ax;
    asm volatile("pushw %%ds\n\t"
                 "movw %w2, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x2500 | number)),
                   "r"(static_cast<uint16_t>(handler >> 16)), "d"(static_cast<uint16_t>(handler))
                 : "memory", "cc");
}

// Sets up the heap between the end of .bss and the bottom of the stack.
void dos_start_heap();

#ifdef DOS_MEMORY_PEAKS
// Fills the free part of the stack with a pattern, so that the end of the run sees its depth.
void dos_paint_stack();
// Notes that the heap reached up to end.
void dos_note_heap_top(const void* end);
// Appends the program's heap and stack peaks to the measuring log.
void dos_report_peaks();
#else
inline void dos_paint_stack() {}
inline void dos_note_heap_top(const void*) {}
inline void dos_report_peaks() {}
#endif
