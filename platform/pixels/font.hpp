// The PC's 8x16 font: all 256 glyphs of code page 437. Freestanding.
#pragma once

#include <stdint.h>

namespace pixels {

inline constexpr int glyph_rows = 16;

// The 16 rows of the glyph for `code`, top first; in each row bit 7 is the
// leftmost of the 8 dots.
const uint8_t* glyph(uint8_t code);

}  // namespace pixels
