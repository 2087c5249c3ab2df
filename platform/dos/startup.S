# Entry of the .COM and the three interrupt handlers the program installs.
# Everything before the processor check is plain 8086 code: the C++ code
# carries 32-bit prefixes and would misbehave on anything older than a 386.

        .code16
        .section .start, "ax"
        .globl _start
_start:
        pushf
        pop     %dx                     # the flags as found, to put back
        # An 8086 or 80186 reads flag bits 12-15 as always set.
        mov     %dx, %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      .Lnot_386
        # An 80286 in real mode reads them as always clear.
        mov     %dx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %dx
        popf
        test    $0xf000, %ax
        jz      .Lnot_386

        # A 386: the 32-bit registers must hold 16-bit offsets only.
        cld
        movzwl  %sp, %esp
        xor     %ebp, %ebp
        # DOS loads only the image; the zero-initialised data follows it.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        mov     %sp, program_stack_top
        calll   dos_main
        int     $0x20

.Lnot_386:
        mov     $.Lneeds_386, %dx
        mov     $0x09, %ah
        int     $0x21
        int     $0x20                   # ends a .COM on every DOS version

.Lneeds_386:
        .ascii  "DIDIDUZE needs an 80386 or later processor.\r\n$"

        .text
# Critical-error handler: no "Abort, Retry, Ignore" prompt over the screen.
# DOS 3.10 and later let the failing call fail; DOS 2 can only ignore.
        .globl  critical_error_handler
critical_error_handler:
        movb    %cs:critical_error_action, %al
        iret

# Break handler: DOS calls it for a ^C it finds while the program writes
# through it; returning goes on with the write, so the program still ends
# in order.
        .globl  break_handler
break_handler:
        iret

# Divide-error handler. A fault in the program's own code goes to the
# console's error report, on the program's own stack, with the faulting
# instruction's offset; the report ends the run in order. A fault in any
# other code (a BIOS, DOS or resident program's) goes on to the handler
# that was there before.
        .globl  divide_error_handler
divide_error_handler:
        push    %bp
        mov     %sp, %bp
        push    %ax
        mov     %cs, %ax
        cmp     %ax, 4(%bp)             # the faulting code's segment
        pop     %ax
        pop     %bp
        jne     .Lnot_ours
        pop     %ax                     # offset of the faulting instruction
        mov     %cs, %dx
        mov     %dx, %ss                # the next move runs before any interrupt
        mov     %cs:program_stack_top, %sp
        mov     %dx, %ds
        mov     %dx, %es
        cld
        sti
        movzwl  %sp, %esp
        movzwl  %ax, %eax               # the hook's one argument, passed in EAX
        movl    divide_fault_hook, %ecx
        calll   *%ecx
        int     $0x20
.Lnot_ours:
        ljmpw   *%cs:saved_divide_vector

        .data
        .globl  critical_error_action
critical_error_action:
        .byte   0
        .globl  divide_fault_hook
        .balign 4
divide_fault_hook:
        .long   0
        # The divide-error vector found at start: offset, then segment.
        .globl  saved_divide_vector
saved_divide_vector:
        .word   0, 0
        # The stack pointer the program started with.
program_stack_top:
        .word   0

        .section .note.GNU-stack, "", @progbits
