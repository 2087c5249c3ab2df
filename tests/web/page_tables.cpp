// Writes, as JSON on standard output, what the browser tests need to read the
// page's pixels back into cells: the 16 rows of each of the 256 glyphs of the
// shared font, and the RGB of each of the 64 display colours.
#include <cstdio>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/font.hpp"

int main() {
  std::printf("{\"glyphs\":[");
  for (int code = 0; code < 256; ++code) {
    const uint8_t* rows = pixels::glyph(static_cast<uint8_t>(code));
    std::printf("%s[", code == 0 ? "" : ",");
    for (int row = 0; row < pixels::glyph_rows; ++row) {
      std::printf("%s%d", row == 0 ? "" : ",", rows[row]);
    }
    std::printf("]");
  }
  std::printf("],\"colours\":[");
  for (int colour = 0; colour < 64; ++colour) {
    const pc::Rgb rgb = pc::ega_rgb(static_cast<uint8_t>(colour));
    std::printf("%s[%d,%d,%d]", colour == 0 ? "" : ",", rgb.red, rgb.green, rgb.blue);
  }
  std::printf("]}\n");
  return 0;
}
