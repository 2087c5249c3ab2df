/*
 * Walks a packed run in one pass, each head byte giving the length of the text behind it.
 */
#include "prank/text_sequence.hpp"

#include "console/console.hpp"

namespace prank {

void print_sequence(console::TextView packed) {
  for (uint32_t at = 0; at < packed.length;) {
    const uint8_t head = packed[at++];
    // Head 0x83 means three codes, printed as a line.
    const uint8_t length = head & static_cast<uint8_t>(~detail::line_flag);
    const console::TextView text(packed.codes + at, length);
    at += length;
    if ((head & detail::line_flag) != 0) {
      console::print_line(text);
    } else {
      console::print_text(text);
    }
  }
}

}  // namespace prank
