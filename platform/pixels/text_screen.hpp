// A PC colour text screen kept in memory by a machine that draws it as
// pixels: the cells, the 16-entry palette, the border and the cursor. Each
// operation matches one display call of console::Platform. Freestanding: no
// library needed, no heap.
#pragma once

#include <stdint.h>

#include "console/platform.hpp"

namespace pixels {

inline constexpr uint8_t max_columns = 80;
inline constexpr uint8_t screen_rows = 25;

// The cursor as the display shows it. `start` and `stop` are the console's
// scan lines (0-31); the rasteriser says how they cover a cell.
struct CursorShape {
  uint8_t row = 0;  // counted from 0
  uint8_t column = 0;
  uint8_t start = 7;
  uint8_t stop = 7;
  bool visible = true;
};

// The sixteen palette entries, as display colours.
struct Palette {
  uint8_t entries[16] = {};
};

// The Colour64 defaults, which every mode set brings back.
constexpr Palette default_palette() {
  Palette p;
  for (int i = 0; i < 16; ++i) p.entries[i] = console::colour64_default_palette[i];
  return p;
}

class TextScreen {
 public:
  // An 80-column screen of spaces in attribute 7 with the default palette and
  // the cursor shown as an underline at the top-left. Needs no code run at
  // start: a static TextScreen is ready as loaded.
  constexpr TextScreen() = default;

  // A fresh screen `columns` wide (40 or 80; anything else counts as 80) and
  // 25 rows high: spaces in attribute 7, the Colour64 default palette, a
  // black border, the cursor at the top-left with its shape and visibility
  // unchanged.
  void reset(uint8_t columns);

  uint8_t columns() const { return columns_; }
  uint8_t rows() const { return screen_rows; }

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
  void set_palette(const uint8_t (&entries)[16], uint8_t border);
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
  console::Cell* at(uint8_t row, uint8_t column);

  console::Cell cells_[screen_rows][max_columns];
  Palette palette_ = default_palette();
  uint8_t border_ = 0;
  uint8_t columns_ = max_columns;
  CursorShape cursor_;
  bool changed_ = true;
};

}  // namespace pixels
