/*
 * Passes each display call straight on to the one TextScreen the machine holds, which clips,
 * stores and marks the change. Nothing is painted here; the derived machine reads the screen back
 * when it paints.
 */
#include "platform/pc/screen_display.hpp"

namespace pc {

console::DisplayFound ScreenDisplay::display_found() {
  console::DisplayFound found;
  // A virtual call, so a machine that overrides display_class reports its own class here too.
  found.display_class = display_class();
  found.cursor_start = 6;
  found.cursor_stop = 7;
  return found;
}

// Cells past the right edge are dropped, not carried to the next row.
void ScreenDisplay::write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                                console::TextAttribute attribute) {
  screen_.write(row, column, codes, count, attribute);
}

void ScreenDisplay::fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  screen_.fill_rows(first, last, attribute);
}

void ScreenDisplay::scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  screen_.scroll_up(first, last, attribute);
}

console::Cell ScreenDisplay::read_cell(uint8_t row, uint8_t column) {
  return screen_.cell(row, column);
}

void ScreenDisplay::set_palette_entry(uint8_t index, uint8_t colour) {
  screen_.set_palette_entry(index, colour);
}

void ScreenDisplay::set_palette(const uint8_t (&entries)[16], uint8_t border) {
  screen_.set_palette(entries, border);
}

void ScreenDisplay::place_cursor(uint8_t row, uint8_t column) { screen_.place_cursor(row, column); }

void ScreenDisplay::shape_cursor(uint8_t start, uint8_t stop, bool visible) {
  screen_.shape_cursor(start, stop, visible);
}

}  // namespace pc
