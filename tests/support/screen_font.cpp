/*
 * Gets a font in one of two ways: copied from the glyph table the program draws with, or recovered
 * dot by dot from a picture of a glyph sheet. Both give the same ScreenFont, so fonts from either
 * source can be compared or used alike.
 */
#include "tests/support/screen_font.hpp"

#include "platform/pixels/font.hpp"

namespace support {
namespace {

constexpr int sheet_columns = 80;
constexpr int sheet_rows = 25;
constexpr uint8_t full_block = 219;

ScreenFont font_of_the_pixel_machines() {
  // The copy below reads font.lines lines of each glyph, which is max_lines here, so the two
  // heights must agree.
  static_assert(pixels::glyph_rows == ScreenFont::max_lines);
  ScreenFont font;
  for (int code = 0; code < 256; ++code) {
    const uint8_t* lines = pixels::glyph(static_cast<uint8_t>(code));
    for (int line = 0; line < font.lines; ++line) font.glyphs[code][line] = lines[line];
  }
  return font;
}

}  // namespace

const ScreenFont& own_font() {
  // Built on the first call and kept, so the reference stays valid for later callers.
  static const ScreenFont font = font_of_the_pixel_machines();
  return font;
}

std::optional<ScreenFont> read_glyph_sheet(const RgbPicture& picture) {
  // The width must be 640, and the height gives the glyph's lines: 350 / 25 is 14 and 400 / 25 is
  // 16, while 425 would need 17 and is refused.
  if (picture.width != sheet_columns * 8 || picture.height % sheet_rows != 0 ||
      picture.height / sheet_rows > ScreenFont::max_lines ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    return std::nullopt;
  }
  ScreenFont font;
  font.lines = picture.height / sheet_rows;
  const auto pixel = [&](int cell, int line, int dot) {
    return picture.at((cell % sheet_columns) * 8 + dot, (cell / sheet_columns) * font.lines + line);
  };
  // Code 219 sits at row 2, column 59, counted from 0; its top left dot gives the ink.
  const uint32_t ink = pixel(full_block, 0, 0), paper = pixel(' ', 0, 0);
  if (ink == paper) return std::nullopt;
  // Every cell of the screen, the sheet's 256 and the blank ones after them,
  // shows only the two colours; and the full block and the space are whole.
  for (int cell = 0; cell < sheet_columns * sheet_rows; ++cell) {
    for (int line = 0; line < font.lines; ++line) {
      uint8_t dots = 0;
      for (int dot = 0; dot < 8; ++dot) {
        const uint32_t colour = pixel(cell, line, dot);
        if (colour != ink && colour != paper) return std::nullopt;
        // The shift binds before the or: ink in dots 0 and 7 alone gives 0x81.
        if (colour == ink) dots = static_cast<uint8_t>(dots | 0x80 >> dot);
      }
      const uint8_t whole = cell == full_block ? 0xFF : 0;
      if ((cell >= 256 || cell == ' ' || cell == full_block) && dots != whole) return std::nullopt;
      if (cell < 256) font.glyphs[cell][line] = dots;
    }
  }
  return font;
}

}  // namespace support
