// HALTED.COM: the reference for what waiting for a key can cost at best.
// Halts until the next interrupt whenever no key is waiting, and ends at the
// first key.
#include "platform/dos/dos_machine.hpp"

namespace {
constinit dos::DosMachine machine;
}

extern "C" [[noreturn]] void dos_main() {
  for (;;) {
    dos::Registers r;
    r.ax = 0x0100;
    if (!dos::bios_keyboard(r).zero) break;
    asm volatile("sti\n\thlt");
  }
  machine.discard_keys();
  machine.exit_process(0, true);
}
