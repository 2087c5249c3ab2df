# Entry of the .COM and the two interrupt handlers the program installs.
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

# Divide-error handler: hands the faulting instruction's offset to the
# console's error report, which ends the run in order.
        .globl  divide_error_handler
divide_error_handler:
        pop     %ax                     # offset of the faulting instruction
        add     $4, %sp                 # its segment and flags
        push    %cs
        pop     %ds
        push    %cs
        pop     %es
        cld
        sti
        movzwl  %sp, %esp
        movzwl  %ax, %eax               # the hook's one argument, passed in EAX
        movl    divide_fault_hook, %ecx
        calll   *%ecx
        int     $0x20

        .data
        .globl  critical_error_action
critical_error_action:
        .byte   0
        .globl  divide_fault_hook
        .balign 4
divide_fault_hook:
        .long   0

        .section .note.GNU-stack, "", @progbits
