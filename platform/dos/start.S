// Entry of a .COM program and the critical-error handler that answers "ignore".
//
// DOS enters at 100h with CS = DS = ES = SS = the program prefix. The compiled code uses 32-bit
// registers for 16-bit offsets, so the upper half of ESP must be zero before any C++ runs.

    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    // The processor first, in instructions an 8086 runs: all that follows needs a 386. Flags
    // bits 12-15 always read as set on an 8086 (and 80186), always as clear on a 286 in real
    // mode; a 386 keeps what is written there. A test build defines DOS_PROCESSOR_SEEN as 86
    // or 286 to take the other branch.
    pushfw
    popw %cx
    movw %cx, %ax
    andw $0x0fff, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
#if DOS_PROCESSOR_SEEN == 86
    orw $0xf000, %ax
#endif
    andw $0xf000, %ax
    cmpw $0xf000, %ax
    je old_processor
    movw %cx, %ax
    orw $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
#if DOS_PROCESSOR_SEEN == 286
    andw $0x0fff, %ax
#endif
    testw $0x7000, %ax
    jz old_processor
    pushw %cx
    popfw
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movl $__stack_top, %esp
    xorl %ebp, %ebp
    calll dos_start
    // dos_start ends the program through int 21h 4Ch and never comes back.
    hlt

// An 8086 or a 286: say so on standard output and end with error level 9, before anything is
// opened or written.
old_processor:
    pushw %cx
    popfw
    movw $old_processor_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4c09, %ax
    int $0x21

old_processor_message:
    .ascii "This program needs an 80386 processor or later.\r\n$"

// Critical-error handler (int 24h): answers every error with "ignore" (AL = 0), so that no
// "Abort, Retry, Ignore" prompt reaches the user.
    .section .text.dos_ignore_critical_error, "ax"
    .globl dos_ignore_critical_error
dos_ignore_critical_error:
    movb $0, %al
    iret

    .section .note.GNU-stack, "", @progbits
