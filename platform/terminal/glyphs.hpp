// How each of the 256 PC character codes is shown on a terminal: its
// code page 437 glyph as UTF-8, or a printable ASCII stand-in where the
// terminal cannot show UTF-8. Neither form ever holds a control byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace terminal {

// The UTF-8 bytes of the glyph the PC shows for `code` (1 to 3 bytes).
std::string_view glyph_utf8(uint8_t code);

// A single printable ASCII byte (32-126) that stands in for `code`.
char glyph_ascii(uint8_t code);

// The Unicode code point of the glyph the PC shows for `code`.
char32_t glyph_code_point(uint8_t code);

// The PC character code whose glyph is `code_point`, or -1 when none is.
// Code points 32-126 map to themselves; 0-31 and 127 map to nothing, so a
// decoded key never turns into a control code this way.
int code_for_code_point(char32_t code_point);

// Whether the glyph for `code` leaves the cell empty (blank, NUL, 255), so
// that its foreground colour cannot be seen.
bool glyph_is_blank(uint8_t code);

}  // namespace terminal
