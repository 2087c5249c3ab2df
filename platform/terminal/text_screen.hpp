// The machine's own copy of the PC text screen: the cells, the 16-entry
// palette and the cursor. The renderer paints it; nothing here writes to a
// terminal.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/platform.hpp"
#include "console/types.hpp"

namespace terminal {

// The Colour64 defaults: the colours every palette entry shows after a mode
// is set.
inline constexpr std::array<uint8_t, 16> default_palette =
    std::to_array(console::colour64_default_palette);

struct CursorLook {
  int row = 0;  // counted from 0
  int column = 0;
  bool visible = true;
  uint8_t start = 6;
  uint8_t stop = 7;
  bool operator==(const CursorLook&) const = default;
};

class TextScreen {
 public:
  TextScreen() { reset(80, 25); }

  // A fresh screen of the given size: spaces in attribute 7, the default
  // palette, the cursor at the top-left with its look unchanged.
  void reset(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Reads a cell; a cell off the grid reads as a space in attribute 7.
  console::Cell cell(int row, int column) const;

  // The writes below clip to the grid, so callers need no bounds checks.
  void write(int row, int column, const uint8_t* codes, int count,
             console::TextAttribute attribute);
  void fill_rows(int first, int last, console::TextAttribute attribute);
  void scroll_up(int first, int last, console::TextAttribute attribute);

  std::array<uint8_t, 16> palette = default_palette;
  CursorLook cursor;

 private:
  console::Cell* at(int row, int column);

  int columns_ = 80;
  int rows_ = 25;
  std::vector<console::Cell> cells_;
};

}  // namespace terminal
