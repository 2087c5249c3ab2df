/*
 * Keeps the grid as one row-major vector, which reset sizes and blanks. Writes go through at,
 * which gives null off the grid; cell makes the same test but returns a copy.
 */
#include "platform/terminal/text_screen.hpp"

#include <algorithm>

namespace terminal {

void TextScreen::reset(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), console::Cell{});
  palette = default_palette;
  cursor.row = 0;
  cursor.column = 0;
}

// With 80 columns, row 2, column 5 is index 165. A later reset can leave the pointer dangling.
console::Cell* TextScreen::at(int row, int column) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                 static_cast<size_t>(column)];
}

console::Cell TextScreen::cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return console::Cell{};
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                static_cast<size_t>(column)];
}

void TextScreen::write(int row, int column, const uint8_t* codes, int count,
                       console::TextAttribute attribute) {
  for (int i = 0; i < count; ++i) {
    // Tested per column: text starting at column -2 shows from codes[2].
    if (console::Cell* c = at(row, column + i)) *c = console::Cell{codes[i], attribute};
  }
}

void TextScreen::fill_rows(int first, int last, console::TextAttribute attribute) {
  for (int r = std::max(first, 0); r <= last && r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) *at(r, c) = console::Cell{' ', attribute};
  }
}

void TextScreen::scroll_up(int first, int last, console::TextAttribute attribute) {
  last = std::min(last, rows_ - 1);
  // Goes top down, so each row is copied before it is overwritten.
  for (int r = std::max(first, 0); r < last; ++r) {
    for (int c = 0; c < columns_; ++c) *at(r, c) = *at(r + 1, c);
  }
  // A one-row range is just blanked; an inverted one stays untouched.
  if (last >= first) fill_rows(last, last, attribute);
}

}  // namespace terminal
