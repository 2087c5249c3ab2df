// Reads a text screen back from its pixels, as a person sees it: each cell's
// character and display colours, and where the cursor is. A machine that
// draws the screen as pixels reduces its pictures to a ScreenImage this way
// and compares it with the golden fixtures.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/screen_image.hpp"

namespace support {

// A picture: `width` x `height` pixels, row by row, each 0xRRGGBB.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Where the text screen lies in a picture: its top-left corner, the whole
// factor by which each dot is enlarged, and its width in cells (40 or 80).
struct ScreenPlacement {
  int left = 0;
  int top = 0;
  int scale = 1;
  int columns = 80;
};

// The 25 rows of the screen at `placement` in `picture`, cells of 8x16 dots
// (at 40 columns each dot twice as wide). Several codes and colour pairs can
// draw the same cell (a space, NUL and 255; a glyph and its inverse), so a
// cell reads as the first code in reading order (printable ASCII, then the
// others by code) and colours that draw it; a cell of one colour reads as a
// space in that colour on itself. A cell drawn as a glyph with whole lines of
// its foreground over some of its lines holds the cursor, which is then
// visible there; with no such cell the cursor reads as hidden at row 1,
// column 1. Throws std::runtime_error naming the cell when it holds a colour
// that is no display colour, a dot of uneven colour, more than two colours,
// or a pattern that no glyph draws.
ScreenImage read_text_screen(const RgbPicture& picture, const ScreenPlacement& placement = {});

// `image` with each cell as read_text_screen reads a cell that looks the same,
// and a hidden cursor at row 1, column 1: pass a golden fixture through it to
// compare it with a screen read from pixels.
ScreenImage as_read(ScreenImage image);

}  // namespace support
