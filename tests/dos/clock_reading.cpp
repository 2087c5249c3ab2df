// CLOCK.COM: writes the DOS clock's reading to standard output as
// "HH MM SS CC" (hours, minutes, seconds, hundredths; decimal), read with its
// own call so that a fault in the program's clock cannot hide in it.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/helper_output.hpp"

namespace {

constinit dos::DosMachine machine;

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos::Registers r;
  r.ax = 0x2C00;
  dos::dos_call(r);
  // CH hours, CL minutes, DH seconds, DL hundredths.
  const uint8_t fields[] = {r.ch(), r.cl(), r.dh(), r.dl()};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) machine.write_stdout(' ');
    dos_test::write_decimal(machine, fields[i], 2);
  }
  dos_test::end_with(machine, "");
}
