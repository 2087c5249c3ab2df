#include "platform/pixels/raster.hpp"

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/font.hpp"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are packed for little-endian memory");

namespace pixels {
namespace {

constexpr uint8_t blink_bit = 0x80;

struct LineRange {
  int first = 0;
  int last = -1;  // empty when last < first
};

// The scan lines of the 16-line cell that the cursor covers.
LineRange cursor_lines(const CursorShape& cursor) {
  if (cursor.start > cursor.stop) return {};
  if (cursor.stop < 8) return {cursor.start * 2, cursor.stop * 2 + 1};
  const int last = cursor.stop < cell_height ? cursor.stop : cell_height - 1;
  return {cursor.start, last};
}

}  // namespace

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

BlinkPhase blink_phase(uint32_t frame) { return BlinkPhase{(frame & 16) == 0, (frame & 32) == 0}; }

void draw_text_screen(const TextScreen& screen, BlinkPhase phase, PixelFormat format,
                      uint32_t* frame) {
  uint32_t colours[16];
  for (uint8_t i = 0; i < 16; ++i) colours[i] = display_colour_pixel(format, screen.palette(i));

  const int columns = screen.columns();
  const int dot_width = columns == 40 ? 2 : 1;
  const int cell_width = dot_width * 8;
  const CursorShape& cursor = screen.cursor();
  const LineRange cursor_range =
      cursor.visible && phase.cursor_shown ? cursor_lines(cursor) : LineRange{};

  for (int row = 0; row < screen.rows(); ++row) {
    for (int column = 0; column < columns; ++column) {
      const console::Cell cell =
          screen.cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
      const uint32_t foreground = colours[cell.attribute & 15];
      const uint32_t background = colours[(cell.attribute >> 4) & 7];
      const uint32_t difference = foreground ^ background;
      const bool glyph_hidden = (cell.attribute & blink_bit) != 0 && !phase.blinking_text_shown;
      const bool cursor_here = row == cursor.row && column == cursor.column;
      const uint8_t* rows = glyph(cell.code);
      uint32_t* origin = frame + row * cell_height * frame_width + column * cell_width;
      for (int line = 0; line < cell_height; ++line) {
        const bool cursor_line =
            cursor_here && line >= cursor_range.first && line <= cursor_range.last;
        const unsigned dots = cursor_line ? 0xFFU : glyph_hidden ? 0U : rows[line];
        uint32_t* out = origin + line * frame_width;
        // Branch-free: each dot picks its colour through a mask of its bit.
        if (dot_width == 1) {
          for (int dot = 0; dot < 8; ++dot) {
            out[dot] = background ^ (difference & (0U - ((dots >> (7 - dot)) & 1U)));
          }
        } else {
          for (int dot = 0; dot < 8; ++dot) {
            const uint32_t pixel = background ^ (difference & (0U - ((dots >> (7 - dot)) & 1U)));
            out[2 * dot] = pixel;
            out[2 * dot + 1] = pixel;
          }
        }
      }
    }
  }
}

}  // namespace pixels
