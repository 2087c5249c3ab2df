# The front of DIDIDUZE.COM: unpacks the program into place at offset 100h
# and runs it. The program's own start-up then checks the processor, so
# everything here is plain 8086 code.
#
# The packed stream, with the unpacker after it, first moves up to start
# `unpack_lead` bytes past the program's start: the packer's figure for how
# far the output ever runs ahead of the input, so the output never reaches a
# byte of the stream before it is read, nor the unpacker. The program is
# unpacked in place, in little more memory than it takes unpacked. The
# stream's format is the packer's (platform/dos/pack/lz_pack.hpp).
#
# Before anything is written, the memory block DOS gave must hold all of
# that and the stack, which DOS puts at the top of a block smaller than
# 64 KB: otherwise the unpacker would write over the next block's header.

        .code16
        .include "unpacked_size.inc"    # written by the packer
        .include "data_end.inc"         # where the running program's data ends

        .set    program_start, 0x100
        # Where the stream and the unpacker go, and their size.
        .set    moved_start, program_start + unpack_lead
        .set    moved_size, packed_end - stream
        # The stack's room below the top of the block: for the program's own
        # calls and for the BIOS, DOS and interrupt handlers that run on it.
        .set    stack_room, 2048

        .section .start, "ax"
        .globl  _start
_start:
        # DS, ES and SS are the program's segment, as for every .COM, and
        # the word at 2 of the program segment prefix is the segment just
        # past the block.
        mov     0x02, %ax
        mov     %cs, %bx
        sub     %bx, %ax                # the block's size in paragraphs
        cmp     $0x1000, %ax
        jae     .Lenough_memory         # a whole 64 KB segment
        mov     $4, %cl
        shl     %cl, %ax                # in bytes
        cmp     $moved_start + moved_size + stack_room, %ax
        jb      .Lnot_enough_memory
        cmp     $data_end + stack_room, %ax
        jae     .Lenough_memory
.Lnot_enough_memory:
        mov     $.Lnot_enough_message, %dx
        mov     $0x09, %ah
        int     $0x21
        int     $0x20                   # ends a .COM on every DOS version

.Lenough_memory:
        mov     $packed_end - 1, %si    # top down: the copy may overlap its source
        mov     $moved_start + moved_size - 1, %di
        mov     $moved_size, %cx
        std
        rep movsb
        cld
        mov     $moved_start, %si
        mov     $program_start, %di
        mov     $moved_start + (unpacker - stream), %bp
        jmp     *%bp                    # the unpacker, moved

stream:
        .incbin "packed_stream.lz"      # written by the packer

# SI: the stream, BP: its end, DI: where the output goes.
unpacker:
.Lgroup:
        cmp     %bp, %si
        jae     .Lrun
        lodsb
        mov     %al, %dl                # the group's flags, first item lowest
        mov     $8, %dh
.Litem:
        cmp     %bp, %si
        jae     .Lrun
        shr     %dl
        jnc     .Lmatch
        movsb                           # a literal
        jmp     .Lnext
.Lmatch:
        lodsw
        mov     %ax, %bx
        and     $0x0fff, %bx            # distance less one
        mov     $12, %cl
        shr     %cl, %ax                # length less three
        add     $3, %ax
        mov     %ax, %cx
        push    %si
        mov     %di, %si
        sub     %bx, %si
        dec     %si
        rep movsb                       # byte by byte: it may overlap itself
        pop     %si
.Lnext:
        dec     %dh
        jnz     .Litem
        jmp     .Lgroup
.Lrun:
        mov     $program_start, %ax
        jmp     *%ax

packed_end:

# Past the moved copy: read only before the move.
.Lnot_enough_message:
        .ascii  "\r\nNot enough memory\r\n$"

        # For the link-time checks that the moved copy lies above its source
        # and leaves the stack its room.
        .globl  moved_start, stream, packed_end

        .section .note.GNU-stack, "", @progbits
