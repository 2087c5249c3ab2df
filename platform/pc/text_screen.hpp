// A PC colour text screen kept in memory by a machine that shows it itself
// (the terminal, the page, the window, the tests' machine): the cells, the
// 16-entry palette, the border and the cursor. Each operation matches one
// display call of console::Machine. Freestanding: no library, no heap.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace pc {

inline constexpr uint8_t max_columns = 80;
inline constexpr uint8_t max_rows = 50;  // the most the console offers
inline constexpr uint8_t default_rows = 25;

// The cursor as the display shows it. `start` and `stop` are the console's
// scan lines (0-31); cursor_shape says how they cover a cell.
struct Cursor {
  uint8_t row = 0;  // counted from 0
  uint8_t column = 0;
  uint8_t start = 7;
  uint8_t stop = 7;
  bool visible = true;
};

class TextScreen {
 public:
  // 80x25 spaces in attribute 7, the Colour64 default palette, a black
  // border, the cursor shown as an underline at the top-left. Every member
  // is stored as its difference from this fresh screen, so the constructor
  // runs no code and a static screen lies in zero-filled storage.
  constexpr TextScreen() = default;

  // A fresh screen `columns` wide (40 for 40 or fewer, else 80) and `rows`
  // high (1-50): spaces in attribute 7, the default palette, a black border,
  // the cursor at the top-left with its shape and visibility unchanged.
  void reset(int columns, int rows = default_rows);

  uint8_t columns() const { return forty_columns_ ? 40 : max_columns; }
  uint8_t rows() const { return static_cast<uint8_t>(rows_ ^ default_rows); }

  // The cell at (row, column), counted from 0; a cell off the grid reads as
  // a space in attribute 7.
  console::Cell cell(int row, int column) const {
    if (row < 0 || row >= rows() || column < 0 || column >= columns()) return console::Cell{};
    const StoredCell c = cells_[row][column];
    return console::Cell{
        static_cast<uint8_t>(c.code ^ ' '),
        static_cast<console::TextAttribute>(c.attribute ^ console::default_attribute)};
  }

  // The writes clip to the grid, so callers need no bounds checks.
  // `count` cells of `codes` on one row from (row, column), in `attribute`.
  void write(int row, int column, const uint8_t* codes, int count,
             console::TextAttribute attribute);
  // Rows first..last, every column, become spaces in `attribute`.
  void fill_rows(int first, int last, console::TextAttribute attribute);
  // Rows first+1..last move up one row; row `last` (or the bottom row, if
  // `last` is below it) becomes spaces in `attribute`.
  void scroll_up(int first, int last, console::TextAttribute attribute);

  // Palette entry `index` (0-15; others ignored) shows display colour
  // `colour` (0-63; higher bits ignored) in every cell from now on.
  void set_palette_entry(int index, uint8_t colour);
  // All sixteen entries and the border colour at once.
  void set_palette(const uint8_t (&entries)[16], uint8_t border);
  uint8_t palette(int index) const;
  uint8_t border() const { return border_; }

  void place_cursor(uint8_t row, uint8_t column);
  void shape_cursor(uint8_t start, uint8_t stop, bool visible);
  Cursor cursor() const;

  // Whether anything that shows has changed since the last clear_changed():
  // a machine repaints only then.
  bool changed() const { return !unchanged_; }
  void clear_changed() { unchanged_ = true; }

 private:
  // A cell as its code XOR ' ' and its attribute XOR 7: zero is a blank.
  struct StoredCell {
    uint8_t code;
    uint8_t attribute;
  };
  static StoredCell stored(console::Cell cell);
  StoredCell* at(int row, int column);

  StoredCell cells_[max_rows][max_columns] = {};
  uint8_t palette_[16] = {};  // each entry XOR its default
  uint8_t border_ = 0;
  uint8_t rows_ = 0;  // rows XOR 25
  bool forty_columns_ = false;
  uint8_t cursor_row_ = 0;
  uint8_t cursor_column_ = 0;
  uint8_t cursor_start_ = 0;  // XOR 7
  uint8_t cursor_stop_ = 0;   // XOR 7
  bool cursor_hidden_ = false;
  bool unchanged_ = false;
};

}  // namespace pc
