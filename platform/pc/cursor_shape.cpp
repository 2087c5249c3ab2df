/*
 * Scales or clips a cursor's two scan lines to the cell the display draws.
 */
#include "platform/pc/cursor_shape.hpp"

namespace pc {

CursorLines cursor_lines(uint8_t start, uint8_t stop) {
  if (start > stop) return {};
  if (stop < 8) return {start * 2, stop * 2 + 1};
  const int last = stop < cursor_cell_lines ? stop : cursor_cell_lines - 1;
  if (start > last) return {};
  return {start, last};
}

bool cursor_is_block(CursorLines lines) { return lines.count() >= cursor_cell_lines / 2; }

}  // namespace pc
