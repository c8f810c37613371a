// The clock-tick hook of MENUKEYS.COM (int 1Ch): saves every register the interrupted program
// uses, switches to a stack of its own in the helper's segment (its C++ code needs SS = DS),
// calls menu_keys_on_tick and goes on to the hook that was there before. A tick that comes while
// the last one is still being handled (the keyboard service may enable interrupts) only chains.

    .code16
    .section .text.menu_keys_tick, "ax"
    .globl menu_keys_tick
menu_keys_tick:
    cmpb $0, %cs:menu_keys_busy
    jne 1f
    movb $1, %cs:menu_keys_busy
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %ss, %cs:menu_keys_saved_ss
    movl %esp, %cs:menu_keys_saved_esp
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movl $menu_keys_stack+1024, %esp
    cld
    calll menu_keys_on_tick
    movw %cs:menu_keys_saved_ss, %ss
    movl %cs:menu_keys_saved_esp, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    movb $0, %cs:menu_keys_busy
1:
    ljmpw *%cs:menu_keys_old_tick

    .section .note.GNU-stack, "", @progbits
