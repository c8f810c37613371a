/* A DOS .COM program: one flat image loaded at offset 100h of its segment (tiny model).
   Code, data, heap and stack share the segment; the heap runs from the end of .bss to the
   bottom of the stack. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack a program reserves: its measured need and a margin (given by the build with
   --defsym=dos_stack_reserve=BYTES), or 8 KiB for a program whose need was not measured. */
dos_stack_size = DEFINED(dos_stack_reserve) ? dos_stack_reserve : 8192;
dos_segment_top = 0x10000;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
    }
    /* Sections the linker makes for dynamic linking; a .COM program has nothing to put there. */
    .got : {
        *(.got .got.plt .igot.plt)
    }
    .rel.dyn : {
        *(.rel.* .iplt)
    }
    .init_array : {
        *(.init_array .init_array.* .ctors .ctors.*)
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        __bss_end = .;
    }
    __heap_start = __bss_end;
    __heap_end = dos_segment_top - dos_stack_size;
    __stack_top = dos_segment_top - 4;

    /DISCARD/ : {
        *(.eh_frame .eh_frame_hdr .note .note.* .comment .group .gnu.* .debug*)
    }
}

ASSERT(SIZEOF(.got) == 0 && SIZEOF(.rel.dyn) == 0, "the program needs run-time relocation")
ASSERT(SIZEOF(.init_array) == 0, "a global object has a constructor: not allowed in the tiny model")
ASSERT(__heap_end > __heap_start + 0x400, "the program leaves no room for its heap")
