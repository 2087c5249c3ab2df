/*
 * Keeps the cells, palette and cursor shape as differences from a fresh screen, so all-zero
 * storage is a valid 80x25 screen. Values are XORed with their default on the way in and again on
 * the way out, so code that touches these members directly has to use the same constant. Changes
 * clear `unchanged_`, which tells the machine to repaint.
 */
#include "platform/pc/text_screen.hpp"

namespace pc {

namespace {

constexpr uint8_t blank_code = ' ';
constexpr uint8_t cursor_line = 7;

}  // namespace

void TextScreen::reset(int columns, int rows) {
  forty_columns_ = columns <= 40;
  if (rows < 1) rows = 1;
  if (rows > max_rows) rows = max_rows;
  // 50 rows are stored as 50 ^ 25 = 43, and rows() gives back 43 ^ 25 = 50.
  rows_ = static_cast<uint8_t>(rows ^ default_rows);
  for (auto& row : cells_) {
    for (StoredCell& c : row) c = StoredCell{};
  }
  for (uint8_t& entry : palette_) entry = 0;
  border_ = 0;
  cursor_row_ = 0;
  cursor_column_ = 0;
  unchanged_ = false;
}

TextScreen::StoredCell TextScreen::stored(console::Cell cell) {
  return StoredCell{static_cast<uint8_t>(cell.code ^ blank_code),
                    static_cast<uint8_t>(cell.attribute ^ console::default_attribute)};
}

// Returns null for a cell off the grid, which is how write clips.
TextScreen::StoredCell* TextScreen::at(int row, int column) {
  if (row < 0 || row >= rows() || column < 0 || column >= columns()) return nullptr;
  return &cells_[row][column];
}

void TextScreen::write(int row, int column, const uint8_t* codes, int count,
                       console::TextAttribute attribute) {
  for (int i = 0; i < count; ++i) {
    if (StoredCell* c = at(row, column + i)) *c = stored(console::Cell{codes[i], attribute});
  }
  unchanged_ = false;
}

void TextScreen::fill_rows(int first, int last, console::TextAttribute attribute) {
  const StoredCell blank = stored(console::Cell{blank_code, attribute});
  for (int r = first < 0 ? 0 : first; r <= last && r < rows(); ++r) {
    for (int c = 0; c < columns(); ++c) cells_[r][c] = blank;
  }
  unchanged_ = false;
}

void TextScreen::scroll_up(int first, int last, console::TextAttribute attribute) {
  if (last >= rows()) last = rows() - 1;
  if (first < 0) first = 0;
  if (first > last) return;
  // Goes from the top down so that each row is copied before it is overwritten.
  for (int r = first; r < last; ++r) {
    for (int c = 0; c < columns(); ++c) cells_[r][c] = cells_[r + 1][c];
  }
  // Also marks the screen changed; the early return above leaves the mark alone.
  fill_rows(last, last, attribute);
}

void TextScreen::set_palette_entry(int index, uint8_t colour) {
  if (index < 0 || index >= 16) return;
  palette_[index] = (colour & 63) ^ console::colour64_default_palette[index];
  unchanged_ = false;
}

void TextScreen::set_palette(const uint8_t (&entries)[16], uint8_t border) {
  for (int i = 0; i < 16; ++i) {
    palette_[i] = (entries[i] & 63) ^ console::colour64_default_palette[i];
  }
  border_ = border & 63;
  unchanged_ = false;
}

uint8_t TextScreen::palette(int index) const {
  // The mask keeps the index inside the table: 16 reads entry 0.
  return palette_[index & 15] ^ console::colour64_default_palette[index & 15];
}

// The position is kept even when it is off the grid, so readers have to check it, as cursor_blinks
// does.
void TextScreen::place_cursor(uint8_t row, uint8_t column) {
  cursor_row_ = row;
  cursor_column_ = column;
  unchanged_ = false;
}

void TextScreen::shape_cursor(uint8_t start, uint8_t stop, bool visible) {
  // A start of 6 is stored as 6 ^ 7 = 1.
  cursor_start_ = start ^ cursor_line;
  cursor_stop_ = stop ^ cursor_line;
  cursor_hidden_ = !visible;
  unchanged_ = false;
}

Cursor TextScreen::cursor() const {
  return Cursor{cursor_row_, cursor_column_, static_cast<uint8_t>(cursor_start_ ^ cursor_line),
                static_cast<uint8_t>(cursor_stop_ ^ cursor_line), !cursor_hidden_};
}

}  // namespace pc
