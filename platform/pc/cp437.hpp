// The PC's character set, code page 437, against Unicode: the glyph each of
// the 256 character codes shows, and back. Freestanding: no library needed.
#pragma once

#include <stdint.h>

namespace pc {

// The Unicode code point of the glyph the PC shows for `code`. Code 0 shows
// as a blank (U+0020) and 255 as a no-break space (U+00A0).
char32_t glyph_code_point(uint8_t code);

// The PC character code whose glyph is `code_point`, or -1 when none is.
// Code points 32-126 map to themselves; 0-31 and 127 map to nothing, so a
// typed character never turns into a control code this way.
int code_for_code_point(char32_t code_point);

// A single printable ASCII byte (32-126) that stands in for `code` where
// only ASCII can be shown.
char glyph_ascii(uint8_t code);

// Whether the glyph for `code` leaves the cell empty (blank, NUL, 255), so
// that its foreground colour cannot be seen.
inline bool glyph_is_blank(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

// The UTF-8 form of a glyph: 1 to 3 bytes, never a control byte.
struct Utf8Glyph {
  char bytes[3] = {};
  uint8_t length = 0;
};

// The UTF-8 bytes of the glyph the PC shows for `code`, held for the whole
// run.
const Utf8Glyph& glyph_utf8(uint8_t code);

}  // namespace pc
