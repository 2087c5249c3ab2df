// CLOCK.COM: writes the DOS clock's reading to standard output as
// "HH MM SS CC" (hours, minutes, seconds, hundredths; decimal), read with its
// own call so that a fault in the program's clock cannot hide in it.
#include "platform/dos/dos_machine.hpp"

namespace {

constinit dos::DosMachine machine;

void write_two_digits(uint8_t value) {
  machine.write_stdout(static_cast<uint8_t>('0' + value / 10));
  machine.write_stdout(static_cast<uint8_t>('0' + value % 10));
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos::Registers r;
  r.ax = 0x2C00;
  dos::dos_call(r);
  // CH hours, CL minutes, DH seconds, DL hundredths.
  const uint8_t fields[] = {r.ch(), r.cl(), r.dh(), r.dl()};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) machine.write_stdout(' ');
    write_two_digits(fields[i]);
  }
  machine.write_stdout('\r');
  machine.write_stdout('\n');
  machine.exit_process(0, true);
}
