// BLOCKSIZ.COM: writes the size in bytes of the memory block DOS gave it to
// standard output. Its name is as long as DIDIDUZE's, so that DOS gives it,
// with an environment of the same size, the same block that DIDIDUZE.COM
// gets when started next.
#include "platform/dos/dos_machine.hpp"

namespace {

constinit dos::DosMachine machine;

void write_decimal(uint32_t value) {
  if (value >= 10) write_decimal(value / 10);
  machine.write_stdout(static_cast<uint8_t>('0' + value % 10));
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  const uint16_t segment = dos::code_segment();
  // The word at 2 of the program segment prefix is the segment past the block.
  const uint16_t paragraphs = static_cast<uint16_t>(dos::peek16(segment, 2) - segment);
  write_decimal(uint32_t{paragraphs} * 16);
  machine.write_stdout('\r');
  machine.write_stdout('\n');
  machine.exit_process(0, true);
}
