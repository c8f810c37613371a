// Entry of a .COM program and the critical-error handler that answers "ignore".
//
// DOS enters at 100h with CS = DS = ES = SS = the program prefix. The compiled code uses 32-bit
// registers for 16-bit offsets, so the upper half of ESP must be zero before any C++ runs.

    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld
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

// Critical-error handler (int 24h): answers every error with "ignore" (AL = 0), so that no
// "Abort, Retry, Ignore" prompt reaches the user.
    .section .text.dos_ignore_critical_error, "ax"
    .globl dos_ignore_critical_error
dos_ignore_critical_error:
    movb $0, %al
    iret

    .section .note.GNU-stack, "", @progbits
