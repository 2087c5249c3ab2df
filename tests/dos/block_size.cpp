// BLOCKSIZ.COM: writes the size in bytes of the memory block DOS gave it to
// standard output. Its name is as long as DIDIDUZE's, so that DOS gives it,
// with an environment of the same size, the same block that DIDIDUZE.COM
// gets when started next.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/helper_output.hpp"

namespace {

constinit dos::DosMachine machine;

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  const uint16_t segment = dos::code_segment();
  // The word at 2 of the program segment prefix is the segment past the block.
  const uint16_t paragraphs = static_cast<uint16_t>(dos::peek16(segment, 2) - segment);
  dos_test::write_decimal(machine, uint32_t{paragraphs} * 16);
  dos_test::end_with(machine, "");
}
