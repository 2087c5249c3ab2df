// HOLD.COM: waits for one key and ends, leaving the screen and the cursor as
// the program before it left them, so that a test can look at them.
#include "platform/dos/dos_machine.hpp"

namespace {
constinit dos::DosMachine machine;
}

extern "C" [[noreturn]] void dos_main() {
  machine.wait_key();
  machine.exit_process(0, true);
}
