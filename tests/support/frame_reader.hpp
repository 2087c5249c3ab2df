// Reads a text screen back from its pixels, as a person sees it: each cell's
// character and display colours, and where the cursor is. A machine that
// draws the screen as pixels reduces its pictures to a ScreenImage this way
// and compares it with the golden fixtures.
#pragma once

#include <cstdint>

#include "tests/support/rgb_picture.hpp"
#include "tests/support/screen_font.hpp"
#include "tests/support/screen_image.hpp"

namespace support {

// Where the text screen lies in a picture: the rectangle its frame fills,
// in the picture's pixels, at any size of at least a pixel a text pixel
// (which may cover a fraction of pixels, and need not be square); its width in
// cells (40 or 80); and the pixels across one cell at 80 columns in the
// frame itself: 9 for the 720x400 text frame, 8 for a frame of 640 pixels
// across. A cell is as many pixels high as its font has lines.
struct ScreenPlacement {
  int left = 0;
  int top = 0;
  int width = 720;
  int height = 400;
  int columns = 80;
  int cell_width = 9;
};

// The placement of a frame of `cell_width`-pixel cells enlarged `scale`
// times with its top-left corner at (left, top).
ScreenPlacement scaled_placement(int left, int top, int scale, int columns, int cell_width);

// The placement of a frame that fills a monitor of `width` x `height`
// pixels as the pixel machines fit it there (pixels::fit_frame): what a
// screenshot of a whole fullscreen monitor holds.
ScreenPlacement fitted_placement(int width, int height, int columns = 80);

// How many pixels of `picture` outside the placement's rectangle are not
// `rgb` (0xRRGGBB): 0 when the margin shows that colour edge to edge.
int margin_pixels_other_than(const RgbPicture& picture, const ScreenPlacement& placement,
                             uint32_t rgb);

// The 25 rows of the screen at `placement` in `picture`, each text pixel
// read at its centre: the picture's pixel in which the centre falls, whose
// colour must be exactly one of the 64 display colours. Cells are the
// font's lines of `cell_width` dots (each twice as wide at 40 columns),
// matched against its glyphs; in a 9-dot cell the 9th dot repeats the 8th
// for characters C0h-DFh and is background for the others. Several codes
// and colour pairs can draw the same cell (a space, NUL and 255; a glyph and
// its inverse), so a cell reads as the first code in reading order
// (printable ASCII, then the others by code) and colours that draw it; a
// cell of one colour reads as a space in that colour on itself. A cell drawn as a glyph with whole
// lines of its foreground over some of its lines holds the cursor, which is then visible there;
// with no such cell the cursor reads as hidden at row 1, column 1. Throws std::runtime_error naming
// the cell when a text pixel's centre holds a colour that is no display colour, or the cell has
// more than two colours or a pattern that no glyph draws; and when the placement does not lie
// within the picture.
ScreenImage read_text_screen(const RgbPicture& picture, const ScreenPlacement& placement = {},
                             const ScreenFont& font = own_font());

// `image` with each cell as read_text_screen reads a cell of `cell_width`
// dots in `font` that looks the same, and a hidden cursor at row 1, column
// 1: pass a golden fixture through it to compare it with a screen read from
// pixels.
ScreenImage as_read(ScreenImage image, int cell_width = 9, const ScreenFont& font = own_font());

}  // namespace support
