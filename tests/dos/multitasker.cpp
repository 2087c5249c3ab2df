// TASKER.COM: a stand-in for a multitasker, for the tests. Run with no
// argument, it stays resident on the multiplex interrupt: it takes every
// time-slice release (1680h), answering that it did, and counts them.
// "TASKER 1" then writes that count to standard output.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"

extern "C" {
void tasker_handler();
extern uint16_t tasker_releases;
extern uint16_t tasker_previous[2];  // offset, then segment
extern char __bss_end[];             // the image's end, from com.ld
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

void write_decimal(uint16_t value) {
  if (value >= 10) write_decimal(static_cast<uint16_t>(value / 10));
  machine.write_stdout(static_cast<uint8_t>('0' + value % 10));
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t query = 0;
  if (tail.next(query, 10)) {
    write_decimal(releases_counted());
    machine.write_stdout('\r');
    machine.write_stdout('\n');
    machine.exit_process(0, true);
  }
  const dos::FarAddress previous = dos::get_vector(multiplex_vector);
  tasker_previous[0] = previous.offset;
  tasker_previous[1] = previous.segment;
  dos::set_vector(
      multiplex_vector,
      {dos::code_segment(), dos::offset_of(reinterpret_cast<const void*>(&tasker_handler))});
  dos::Registers r;
  r.ax = 0x3100;
  r.dx = static_cast<uint16_t>((dos::offset_of(__bss_end) + 15) >> 4);
  dos::dos_call(r);
  __builtin_unreachable();
}
