/*
 * Each glyph takes 16 consecutive bytes, so code 65 starts at byte 1040.
 */
#include "platform/pixels/font.hpp"

#include "platform/pixels/font_data.hpp"

namespace pixels {

const uint8_t* glyph(uint8_t code) { return &font_data[code * glyph_rows]; }

}  // namespace pixels
