// A PC colour text screen kept in memory by a machine that shows it itself
// (a terminal, a browser page, a window): the cells, the 16-entry palette,
// the border and the cursor. Each operation matches one display call of
// console::Platform. Freestanding: no library needed, no heap; the grid is
// sized for the largest screen a machine accepts.
#pragma once

#include <stdint.h>

#include "console/platform.hpp"

namespace pc {

inline constexpr uint8_t max_columns = 80;
inline constexpr uint8_t max_rows = 60;
inline constexpr uint8_t default_rows = 25;

// The cursor as the display shows it. `start` and `stop` are the console's
// scan lines (0-31); each machine decides how they cover a cell.
struct CursorShape {
  uint8_t row = 0;  // counted from 0
  uint8_t column = 0;
  uint8_t start = 7;
  uint8_t stop = 7;
  bool visible = true;
  bool operator==(const CursorShape&) const = default;
};

// The sixteen palette entries, as display colours.
struct Palette {
  uint8_t entries[16] = {};  // NOLINT(*-avoid-c-arrays)
};

// The Colour64 defaults, which every mode set brings back.
constexpr Palette default_palette() {
  Palette p;
  for (int i = 0; i < 16; ++i) p.entries[i] = console::colour64_default_palette[i];
  return p;
}

class TextScreen {
 public:
  // An 80-by-25 screen of spaces in attribute 7 with the default palette, a
  // black border and the cursor shown at the top-left on scan lines
  // cursor_start..cursor_stop (an underline on the last line unless given).
  // Needs no code run at start: a static TextScreen is ready as loaded.
  constexpr TextScreen() {
    for (int r = 0; r < default_rows; ++r) {
      for (StoredCell& c : cells_[r]) c = StoredCell{' ', console::default_attribute};
    }
  }
  constexpr TextScreen(uint8_t cursor_start, uint8_t cursor_stop) : TextScreen() {
    cursor_.start = cursor_start;
    cursor_.stop = cursor_stop;
  }

  // A fresh screen `columns` wide (40 or 80; anything else counts as 80) and
  // `rows` high (1 to max_rows; fewer count as 1, more as max_rows): spaces
  // in attribute 7, the Colour64 default palette, a black border, the cursor
  // at the top-left with its shape and visibility unchanged.
  void reset(uint8_t columns, uint8_t rows = default_rows);

  uint8_t columns() const { return columns_; }
  uint8_t rows() const { return rows_; }

  // The cell at (row, column), counted from 0; a cell off the grid reads as
  // a space in attribute 7.
  console::Cell cell(uint8_t row, uint8_t column) const;

  // The writes clip to the grid, so callers need no bounds checks.
  // `count` cells of `codes` on one row from (row, column), in `attribute`.
  void write(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
             console::TextAttribute attribute);
  // Rows first..last, every column, become spaces in `attribute`.
  void fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute);
  // Rows first+1..last move up one row; row `last` becomes spaces in
  // `attribute`.
  void scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute);

  // Palette entry `index` (0-15; others ignored) shows display colour
  // `colour` (0-63; higher bits ignored) in every cell from now on.
  void set_palette_entry(uint8_t index, uint8_t colour);
  // All sixteen entries and the border colour at once.
  void set_palette(const uint8_t (&entries)[16], uint8_t border);  // NOLINT(*-avoid-c-arrays)
  uint8_t palette(uint8_t index) const { return palette_.entries[index & 15]; }
  uint8_t border() const { return border_; }

  void place_cursor(uint8_t row, uint8_t column);
  void shape_cursor(uint8_t start, uint8_t stop, bool visible);
  const CursorShape& cursor() const { return cursor_; }

  // Whether anything that shows has changed since the last clear_changed():
  // a machine repaints only then (and when the blink phase turns).
  bool changed() const { return changed_; }
  void clear_changed() { changed_ = false; }

 private:
  // A cell without default values, so that the rows a static screen does
  // not show yet are zero bytes and cost nothing in a loaded file.
  struct StoredCell {
    uint8_t code;
    console::TextAttribute attribute;
  };

  StoredCell cells_[max_rows][max_columns] = {};  // NOLINT(*-avoid-c-arrays)
  Palette palette_ = default_palette();
  uint8_t border_ = 0;
  uint8_t columns_ = max_columns;
  uint8_t rows_ = default_rows;
  CursorShape cursor_;
  bool changed_ = true;
};

}  // namespace pc
