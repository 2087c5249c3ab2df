// TASKER.COM: a stand-in for a multitasker, for the tests. Run with no
// argument, it stays resident on the multiplex interrupt: it takes every
// time-slice release (1680h), answering that it did, and counts them.
// "TASKER 1" then writes that count to standard output.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"
#include "tests/dos/resident_hook.hpp"

extern "C" {
void tasker_handler();
extern uint16_t tasker_releases;
extern uint16_t tasker_previous[2];  // offset, then segment
}

// Function C900h (in the range left for programs) hands back the count in BX.
// The file is assembled as 16-bit code with 32-bit calls, so the handler's
// return and jump name their 16-bit forms.
asm(R"(
        .pushsection .text
        .globl  tasker_handler
tasker_handler:
        cmp     $0x1680, %ax
        jne     1f
        incw    %cs:tasker_releases
        xor     %al, %al
        iretw
1:      cmp     $0xC900, %ax
        jne     2f
        mov     %cs:tasker_releases, %bx
        mov     $0xFF, %al
        iretw
2:      ljmpw   *%cs:tasker_previous
        .popsection

        .pushsection .data
        .globl  tasker_releases, tasker_previous
        .balign 2
tasker_releases:
        .word   0
tasker_previous:
        .word   0, 0
        .popsection
)");

namespace {

constinit dos::DosMachine machine;
constexpr uint8_t multiplex_vector = 0x2F;

uint16_t releases_counted() {
  uint32_t ax = 0xC900;
  uint32_t bx = 0;
  asm volatile("pushl %%ebp\n\tint $0x2f\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx)
               :
               : "ecx", "edx", "esi", "edi", "cc", "memory");
  return static_cast<uint8_t>(ax) == 0xFF ? static_cast<uint16_t>(bx) : 0;
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t query = 0;
  if (tail.next(query, 10)) {
    dos_test::write_decimal(machine, releases_counted());
    dos_test::end_with(machine, "");
  }
  dos_test::hook_vector(multiplex_vector, tasker_handler, tasker_previous);
  dos_test::stay_resident();
}
