// The glyphs a screen's cells are read against: the program's own font, as
// the pixel machines draw it, or the font another display shows, read off a
// picture of its glyph sheet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tests/support/rgb_picture.hpp"

namespace support {

struct ScreenFont {
  static constexpr int max_lines = 16;
  int lines = max_lines;  // pixel lines a glyph fills, top to bottom of its cell
  // Each code's lines, top first; in each line bit 7 is the leftmost of the
  // 8 dots.
  std::array<std::array<uint8_t, max_lines>, 256> glyphs{};
  bool operator==(const ScreenFont&) const = default;
};

// The 8x16 font of code page 437 that the pixel machines draw.
const ScreenFont& own_font();

// The font a glyph sheet shows: code c at row c / 80, column c % 80 of a
// screen of 80 columns and 25 rows of 8-dot cells that fills `picture` at
// one pixel a dot, each glyph in one colour (the full block's) on another
// (the space's), and nothing else on the screen. Nothing when the picture
// does not show such a sheet, as while the sheet is still being drawn or
// some other screen is up.
std::optional<ScreenFont> read_glyph_sheet(const RgbPicture& picture);

}  // namespace support
