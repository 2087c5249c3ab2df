/*
 * Turns a text screen's cells into 32-bit pixels, for a whole frame or a block of cells. Both
 * entry points first build a Drawing, which resolves the palette to packed pixels and works out
 * the cursor's lines once per call, then pass it to one clipped loop over the cells. Each cell
 * writes only its own rectangle of the caller's frame, so the drawing order does not matter and
 * nothing is kept between calls.
 */
#include "platform/pixels/raster.hpp"

#include "platform/pc/cursor_shape.hpp"
#include "platform/pixels/font.hpp"

// pack_pixel puts the first byte in memory in the low bits, which holds only on a little-endian
// machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are packed for little-endian memory");

namespace pixels {
namespace {

constexpr uint8_t blink_bit = 0x80;

// What drawing a cell needs that is the same for every cell of a frame.
struct Drawing {
  uint32_t colours[16] = {};
  int pixel_width = 1;     // 2 at 40 columns
  pc::CursorLines cursor;  // the lines the cursor shows on now; none when hidden
};

Drawing drawing_for(const pc::TextScreen& screen, BlinkPhase phase, PixelFormat format) {
  Drawing d;
  for (uint8_t i = 0; i < 16; ++i) d.colours[i] = display_colour_pixel(format, screen.palette(i));
  // Either way a row fills the frame: 80 cells of 9 pixels or 40 of 18 make 720.
  d.pixel_width = screen.columns() == 40 ? 2 : 1;
  const pc::Cursor cursor = screen.cursor();
  // Otherwise the default stays, and draw_cell counts on it to match no line.
  if (cursor.visible && phase.cursor_shown) d.cursor = pc::cursor_lines(cursor.start, cursor.stop);
  return d;
}

// The characters whose 8th dot carries on into the 9th.
bool joins_across(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

void draw_cell(const pc::TextScreen& screen, BlinkPhase phase, const Drawing& d, int row,
               int column, uint32_t* frame) {
  const console::Cell cell = screen.cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
  const uint32_t foreground = d.colours[cell.attribute & 15];
  // Bit 7 is masked off because it means blinking: attribute 9Eh is colour 14 on colour 1,
  // blinking.
  const uint32_t background = d.colours[(cell.attribute >> 4) & 7];
  const uint32_t difference = foreground ^ background;
  const bool glyph_hidden = (cell.attribute & blink_bit) != 0 && !phase.blinking_text_shown;
  const pc::Cursor cursor = screen.cursor();
  const bool cursor_here = row == cursor.row && column == cursor.column;
  const unsigned ninth_from_eighth = joins_across(cell.code) ? 1U : 0U;
  const uint8_t* rows = glyph(cell.code);
  const int cell_width = text_cell_width * d.pixel_width;
  // The frame is addressed in pixels: row 2, column 3 at 80 columns starts at 2 * 16 * 720 + 27 =
  // 23067.
  uint32_t* origin = frame + row * cell_height * text_frame_width + column * cell_width;
  for (int line = 0; line < cell_height; ++line) {
    const bool cursor_line = cursor_here && line >= d.cursor.first && line <= d.cursor.last;
    // Dots from bit 8 (the leftmost) down to bit 0 (the 9th).
    const unsigned eight = cursor_line ? 0xFFU : glyph_hidden ? 0U : rows[line];
    // The cursor's lines set all nine dots, even while blinking text is hidden. Elsewhere the mask
    // copies the glyph's lowest bit: a row of 81h becomes 103h for code C4h but 102h for code 41h.
    const unsigned dots = (eight << 1) | (cursor_line ? 1U : eight & ninth_from_eighth);
    uint32_t* out = origin + line * text_frame_width;
    // Most lines of most screens are background alone: they are filled
    // without a look at each dot.
    if (dots == 0 && d.pixel_width == 1) {
      for (int dot = 0; dot < text_cell_width; ++dot) out[dot] = background;
      continue;
    }
    // Branch-free: each dot picks its colour through a mask of its bit.
    for (int dot = 0; dot < text_cell_width; ++dot) {
      // Subtracting the bit from 0 gives all ones or all zeros, and background ^ difference is the
      // foreground.
      const uint32_t pixel = background ^ (difference & (0U - ((dots >> (8 - dot)) & 1U)));
      if (d.pixel_width == 1) {
        out[dot] = pixel;
      } else {
        out[2 * dot] = pixel;
        out[2 * dot + 1] = pixel;
      }
    }
  }
}

void draw_cells(const pc::TextScreen& screen, BlinkPhase phase, const Drawing& d, CellArea area,
                uint32_t* frame) {
  // The sums are made in int, so they cannot wrap at 255. The default area's 80 columns are cut to
  // 40 on a 40-column screen, and an area starting past the edge draws nothing.
  const int last_row = area.row + area.rows < screen.rows() ? area.row + area.rows : screen.rows();
  const int last_column =
      area.column + area.columns < screen.columns() ? area.column + area.columns : screen.columns();
  for (int row = area.row; row < last_row; ++row) {
    for (int column = area.column; column < last_column; ++column) {
      draw_cell(screen, phase, d, row, column, frame);
    }
  }
}

}  // namespace

// Red AAh, green 55h, blue 0 packs to FF0055AAh as Rgba and FFAA5500h as Bgra.
uint32_t pack_pixel(PixelFormat format, uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t alpha = 0xFF000000U;
  if (format == PixelFormat::Rgba) {
    return alpha | (uint32_t{blue} << 16) | (uint32_t{green} << 8) | red;
  }
  return alpha | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

uint32_t display_colour_pixel(PixelFormat format, uint8_t colour) {
  const pc::Rgb rgb = pc::ega_rgb(colour & 63);
  return pack_pixel(format, rgb.red, rgb.green, rgb.blue);
}

pc::Rgb margin_colour(const pc::TextScreen& screen) { return pc::ega_rgb(screen.palette(0)); }

// At 40 columns a cell is 18 pixels wide, so column 3 starts at x = 54. The area is used as given,
// without clipping.
FrameRect text_frame_rect(const pc::TextScreen& screen, CellArea area) {
  const int cell_width = text_frame_width / screen.columns();
  return FrameRect{area.column * cell_width, area.row * cell_height, area.columns * cell_width,
                   area.rows * cell_height};
}

void draw_text_frame(const pc::TextScreen& screen, BlinkPhase phase, PixelFormat format,
                     uint32_t* frame) {
  draw_cells(screen, phase, drawing_for(screen, phase, format), CellArea{}, frame);
}

void draw_text_frame_cells(const pc::TextScreen& screen, BlinkPhase phase, PixelFormat format,
                           CellArea area, uint32_t* frame) {
  draw_cells(screen, phase, drawing_for(screen, phase, format), area, frame);
}

}  // namespace pixels
