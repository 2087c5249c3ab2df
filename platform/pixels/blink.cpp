/*
 * Decides what the blink can alter on a screen, from the cursor, the cell attributes and the glyph
 * dots.
 */
#include "platform/pixels/blink.hpp"

#include "platform/pc/cursor_shape.hpp"
#include "platform/pixels/font.hpp"

namespace pixels {

bool cursor_blinks(const pc::TextScreen& screen) {
  const pc::Cursor cursor = screen.cursor();
  return cursor.visible && cursor.row < screen.rows() && cursor.column < screen.columns() &&
         !pc::cursor_lines(cursor.start, cursor.stop).empty();
}

bool cell_blinks(const pc::TextScreen& screen, uint8_t row, uint8_t column) {
  const console::Cell cell = screen.cell(row, column);
  if ((cell.attribute & 0x80) == 0) return false;
  // Compares the colours shown, not the entry numbers, since two entries may hold the same colour.
  // Attribute 0x9E compares entries 14 and 1.
  if (screen.palette(cell.attribute & 15) == screen.palette((cell.attribute >> 4) & 7)) {
    return false;
  }
  const uint8_t* lines = glyph(cell.code);
  for (int line = 0; line < glyph_rows; ++line) {
    if (lines[line] != 0) return true;
  }
  return false;
}

bool something_blinks(const pc::TextScreen& screen) {
  // The cursor is the cheap test, so it goes before a scan of up to 80x50 cells.
  if (cursor_blinks(screen)) return true;
  for (uint8_t row = 0; row < screen.rows(); ++row) {
    for (uint8_t column = 0; column < screen.columns(); ++column) {
      if (cell_blinks(screen, row, column)) return true;
    }
  }
  return false;
}

}  // namespace pixels
