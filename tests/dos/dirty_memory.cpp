// DIRTY.COM: memory as a program before this one left it, for the tests.
//   DIRTY 1  fills its own zero-initialised data and the free memory above
//            it, up to its stack, with A5h, and ends: the next program that
//            DOS loads here finds those bytes, as real DOS leaves them
//   DIRTY    writes "cleared" when its zero-initialised data holds only
//            zeros as it starts, else "left"
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"

namespace {

constinit dos::DosMachine machine;
uint8_t zero_initialised[512];
constexpr uint16_t stack_room = 512;

uint16_t stack_pointer() {
  uint16_t sp = 0;
  asm volatile("mov %%sp, %0" : "=r"(sp));
  return sp;
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t fill = 0;
  if (tail.next(fill, 10)) {
    auto* at = static_cast<volatile uint8_t*>(zero_initialised);
    const uint16_t end = static_cast<uint16_t>(stack_pointer() - stack_room);
    while (dos::offset_of(const_cast<const uint8_t*>(at)) < end) *at++ = 0xA5;
    machine.exit_process(0, true);
  }
  bool cleared = true;
  for (const uint8_t byte : zero_initialised) cleared = cleared && byte == 0;
  dos_test::end_with(machine, cleared ? "cleared" : "left");
}
