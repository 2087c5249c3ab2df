// LEAVE.COM n: stays resident, holding all free memory but n KB, so that
// the next program gets a block of about n KB less its environment; run
// again with a smaller n, it leaves that much less. A test helper for a
// machine that is short of memory.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/resident_hook.hpp"

extern "C" [[noreturn]] void dos_main() {
  uint16_t kilobytes = 0;
  dos_test::CommandTail tail;
  tail.next(kilobytes, 10);
  const uint16_t segment = dos::code_segment();
  // The block DOS gave this program: all free memory, from its own segment
  // to the paragraph before the word at 2 of its program segment prefix.
  const uint16_t block = static_cast<uint16_t>(dos::peek16(segment, 2) - segment);
  const uint16_t left = static_cast<uint16_t>(kilobytes * 64);
  const uint16_t least_kept = dos_test::image_paragraphs();
  dos_test::stay_resident(block > left + least_kept ? static_cast<uint16_t>(block - left) : block);
}
