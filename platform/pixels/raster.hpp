// The text screen as pixels: every cell's glyph from the 8x16 font in its
// palette colours, the cursor and the blinking text in their blink phase,
// in the VGA's own 720x400 text picture. Freestanding: no library needed,
// no heap.
#pragma once

#include <stdint.h>

#include "platform/pc/display_colours.hpp"
#include "platform/pc/text_screen.hpp"
#include "platform/pixels/blink_phase.hpp"

namespace pixels {

inline constexpr int cell_height = 16;  // scan lines of a cell

// The text frame: 80x25 cells of 9x16 pixels (18x16 at 40 columns).
inline constexpr int text_frame_width = 720;
inline constexpr int text_frame_height = 400;
inline constexpr int text_cell_width = 9;  // at 80 columns

// The order of a pixel's four bytes in memory. Alpha is always 255.
enum class PixelFormat : uint8_t {
  Rgba,  // red first: a browser's ImageData
  Bgra,  // blue first: a Windows 32-bit DIB
};

// One pixel of `rgb` in `format`, as the uint32_t whose bytes in memory are
// in that order (every target here is little-endian).
uint32_t pack_pixel(PixelFormat format, uint8_t red, uint8_t green, uint8_t blue);

// The pixel of display colour `colour` (0-63; higher bits ignored).
uint32_t display_colour_pixel(PixelFormat format, uint8_t colour);

// The colour of everything around the frame: palette entry 0 as it is now,
// the colour of every blank cell of a cleared screen. It turns blue with the
// fake screen's palette change and black again with the reveal's, so a
// machine that paints its margin in it whenever it paints the frame turns
// the whole monitor at once.
pc::Rgb margin_colour(const pc::TextScreen& screen);

// A block of cells: `rows` x `columns` from (row, column), counted from 0.
struct CellArea {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t rows = pc::default_rows;
  uint8_t columns = pc::max_columns;
  bool operator==(const CellArea&) const = default;
};

// A rectangle of pixels.
struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const FrameRect&) const = default;
};

// Where `area` of `screen` lies in the text frame, in frame pixels.
FrameRect text_frame_rect(const pc::TextScreen& screen, CellArea area);

// Draws `screen` into `frame`: text_frame_width x text_frame_height pixels,
// row by row with no padding, each in `format`.
//
// - Each cell is 9x16 pixels at 80 columns: the glyph's 8 dots, then a 9th.
//   Characters C0h-DFh (the line-drawing ones that join across cells) repeat
//   their 8th dot into the 9th; every other character leaves the 9th in the
//   background. At 40 columns every pixel is doubled across: 18x16.
// - A cell shows its glyph in palette[attribute bits 0-3] on
//   palette[attribute bits 4-6], through the palette as it is now.
// - Bit 7 of the attribute blinks the glyph: while blinking text is hidden the
//   cell shows its background only. The background never turns bright.
// - The visible cursor, while shown, fills the whole width of its cell on
//   the scan lines that pc::cursor_lines gives, in the cell's foreground.
void draw_text_frame(const pc::TextScreen& screen, BlinkPhase phase, PixelFormat format,
                     uint32_t* frame);

// Draws only the cells of `area` (clipped to the screen) into a text frame
// that holds the rest already: what a machine repaints when a few cells
// change, such as the cursor's at a blink.
void draw_text_frame_cells(const pc::TextScreen& screen, BlinkPhase phase, PixelFormat format,
                           CellArea area, uint32_t* frame);

}  // namespace pixels
