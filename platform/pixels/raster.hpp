// The text screen as pixels: every cell's glyph from the 8x16 font in its
// palette colours, the cursor and the blinking text in their blink phase, in
// a 640x400 frame. Freestanding: no library needed, no heap.
#pragma once

#include <stdint.h>

#include "platform/pixels/text_screen.hpp"

namespace pixels {

inline constexpr int frame_width = 640;
inline constexpr int frame_height = 400;
inline constexpr int cell_height = 16;  // scan lines of a cell; 8 dots wide at 80 columns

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

// The blink phase at display frame `frame` (counted at the display's rate,
// about 60 or 70 a second). Both blinks turn every 16 frames: the cursor
// shows for 16 frames and hides for 16; blinking text shows for 32 and hides
// for 32. The picture depends on `frame` only through this phase, so a
// machine repaints when it changes (and only if something blinks).
struct BlinkPhase {
  bool cursor_shown = true;
  bool blinking_text_shown = true;
  bool operator==(const BlinkPhase&) const = default;
};
BlinkPhase blink_phase(uint32_t frame);

// Draws `screen` into `frame`: frame_width x frame_height pixels, row by row
// with no padding, each in `format`.
//
// - Each cell is 8x16 dots at 80 columns; at 40 columns every dot is doubled
//   across, so a cell is 16x16.
// - A cell shows its glyph in palette[attribute bits 0-3] on
//   palette[attribute bits 4-6], through the palette as it is now.
// - Bit 7 of the attribute blinks the glyph: while blinking text is hidden the
//   cell shows its background only. The background never turns bright.
// - The visible cursor, while shown, fills the scan lines `start` to `stop`
//   of its cell in the cell's foreground colour. Lines 0-7 with both ends
//   below 8 are doubled to fill the 16-line cell (7,7 is the two-line
//   underline at the bottom); other lines count in the 16-line cell and stop
//   at line 15. A start after the stop shows no cursor.
void draw_text_screen(const TextScreen& screen, BlinkPhase phase, PixelFormat format,
                      uint32_t* frame);

}  // namespace pixels
