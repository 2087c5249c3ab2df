/*
 * Keeps the cells, palette, border and cursor in memory and draws nothing. Changes that take
 * effect raise changed_ without comparing old and new values, so rewriting the same content also
 * counts as a change. The flag stays up until clear_changed().
 */
#include "platform/pixels/text_screen.hpp"

namespace pixels {

void TextScreen::reset(uint8_t columns) {
  columns_ = columns == 40 ? 40 : max_columns;
  for (auto& row : cells_) {
    // Clears all 80 stored columns, even when only 40 are in use.
    for (console::Cell& c : row) c = console::Cell{};
  }
  palette_ = default_palette();
  border_ = 0;
  cursor_.row = 0;
  cursor_.column = 0;
  changed_ = true;
}

console::Cell* TextScreen::at(uint8_t row, uint8_t column) {
  if (row >= screen_rows || column >= columns_) return nullptr;
  return &cells_[row][column];
}

console::Cell TextScreen::cell(uint8_t row, uint8_t column) const {
  if (row >= screen_rows || column >= columns_) return console::Cell{};
  return cells_[row][column];
}

void TextScreen::write(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                       console::TextAttribute attribute) {
  // The sum is an int and cannot wrap: five codes from column 78 of 80 store two.
  for (int i = 0; i < count && column + i < columns_; ++i) {
    if (console::Cell* c = at(row, static_cast<uint8_t>(column + i))) {
      *c = console::Cell{codes[i], attribute};
    }
  }
  changed_ = true;
}

void TextScreen::fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  for (int r = first; r <= last && r < screen_rows; ++r) {
    for (int c = 0; c < columns_; ++c) cells_[r][c] = console::Cell{' ', attribute};
  }
  changed_ = true;
}

void TextScreen::scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  // Clamped first, because the copy below reads row r + 1 up to this one.
  if (last >= screen_rows) last = screen_rows - 1;
  if (first > last) return;
  // Going downwards copies each row before it is overwritten. When first equals last, nothing
  // moves and the row is only blanked.
  for (int r = first; r < last; ++r) {
    for (int c = 0; c < columns_; ++c) cells_[r][c] = cells_[r + 1][c];
  }
  // This also raises changed_ for the whole scroll.
  fill_rows(last, last, attribute);
}

void TextScreen::set_palette_entry(uint8_t index, uint8_t colour) {
  if (index >= 16) return;
  palette_.entries[index] = colour & 63;
  changed_ = true;
}

void TextScreen::set_palette(const uint8_t (&entries)[16], uint8_t border) {
  for (int i = 0; i < 16; ++i) palette_.entries[i] = entries[i] & 63;
  border_ = border & 63;
  changed_ = true;
}

// The position is stored as given, without clipping to the grid.
void TextScreen::place_cursor(uint8_t row, uint8_t column) {
  cursor_.row = row;
  cursor_.column = column;
  changed_ = true;
}

void TextScreen::shape_cursor(uint8_t start, uint8_t stop, bool visible) {
  cursor_.start = start;
  cursor_.stop = stop;
  cursor_.visible = visible;
  changed_ = true;
}

}  // namespace pixels
