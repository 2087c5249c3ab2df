// How each of the 256 PC character codes is shown on a terminal: its
// code page 437 glyph as UTF-8, or a printable ASCII stand-in where the
// terminal cannot show UTF-8. Neither form ever holds a control byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/cp437.hpp"

namespace terminal {

// The UTF-8 bytes of the glyph the PC shows for `code` (1 to 3 bytes).
std::string_view glyph_utf8(uint8_t code);

// The code page 437 tables, under the names the terminal uses.
using pc::code_for_code_point;
using pc::glyph_ascii;
using pc::glyph_code_point;
using pc::glyph_is_blank;

}  // namespace terminal
