// VGA.COM [mode [r0 ... r16 [entry red green blue]...]]: sets the BIOS
// video mode, then the sixteen palette registers and the border, then
// entries of the colour table, when given (hexadecimal), and writes what the
// display then holds to standard output, in hexadecimal: a line with the
// mode and the seventeen registers as the BIOS reads them back, and a line
// with the colour table's 256 entries, red, green and blue each.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"

namespace {

constinit dos::DosMachine machine;
constexpr int register_count = 17;

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t mode = 0;
  if (tail.next(mode, 16)) {
    dos::Registers r;
    r.ax = static_cast<uint8_t>(mode);
    dos::bios_video(r);
    uint8_t registers[register_count] = {};
    int given = 0;
    for (uint16_t value = 0; given < register_count && tail.next(value, 16); ++given) {
      registers[given] = static_cast<uint8_t>(value);
    }
    if (given == register_count) {
      r.ax = 0x1002;
      r.dx = dos::offset_of(registers);
      dos::bios_video(r);
    }
    uint16_t entry = 0, red = 0, green = 0, blue = 0;
    while (tail.next(entry, 16) && tail.next(red, 16) && tail.next(green, 16) &&
           tail.next(blue, 16)) {
      r.ax = 0x1010;
      r.bx = entry;
      r.dx = dos::pair(static_cast<uint8_t>(red), 0);
      r.cx = dos::pair(static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
      dos::bios_video(r);
    }
  }
  uint8_t registers[register_count] = {};
  dos::Registers r;
  r.ax = 0x1009;
  r.dx = dos::offset_of(registers);
  dos::bios_video(r);
  dos_test::write_hex(machine, dos::peek8(dos::bios_data, 0x49), 2);
  for (const uint8_t value : registers) {
    machine.write_stdout(' ');
    dos_test::write_hex(machine, value, 2);
  }
  dos_test::write_text(machine, "\r\n");
  uint8_t colours[256 * 3] = {};
  r.ax = 0x1017;
  r.bx = 0;
  r.cx = 256;
  r.dx = dos::offset_of(colours);
  dos::bios_video(r);
  for (const uint8_t value : colours) dos_test::write_hex(machine, value, 2);
  dos_test::end_with(machine, "");
}
