// CARD.COM n: a stand-in for a display card the emulator does not offer, for
// the tests. It stays resident on the video interrupt and answers the
// queries that tell the cards apart as that card would; every other call
// goes on to the video BIOS.
//   1  an EGA with a 200-line colour display: the EGA query (12h, BL 10h)
//      gives switch setting 8
//   2  a VGA with a monochrome display: the VGA-class query (1A00h) gives
//      display code 07h
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/resident_hook.hpp"

extern "C" {
void card_handler();
extern uint8_t card_kind;
extern uint16_t card_previous[2];  // offset, then segment
}

// The file is assembled as 16-bit code with 32-bit calls, so the handler's
// return and jump name their 16-bit forms.
asm(R"(
        .pushsection .text
        .globl  card_handler
card_handler:
        cmpb    $1, %cs:card_kind
        jne     1f
        cmp     $0x12, %ah
        jne     2f
        cmp     $0x10, %bl
        jne     2f
        mov     $0x0003, %bx            # a colour display, 256 KB
        mov     $0x0008, %cx            # no feature bits, switch setting 8
        iretw
1:      cmp     $0x1A00, %ax
        jne     2f
        mov     $0x1A, %al
        mov     $0x0007, %bx            # a VGA with a monochrome display, no other
        iretw
2:      ljmpw   *%cs:card_previous
        .popsection

        .pushsection .data
        .globl  card_kind, card_previous
        .balign 2
card_previous:
        .word   0, 0
card_kind:
        .byte   0
        .popsection
)");

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t kind = 0;
  tail.next(kind, 10);
  card_kind = static_cast<uint8_t>(kind);
  dos_test::hook_vector(dos::video_vector, card_handler, card_previous);
  dos_test::stay_resident();
}
