// Which scan lines of a text cell the PC's cursor covers, from the start and
// stop lines it was given. Every machine that draws the cursor itself asks
// this one rule. Freestanding: no library needed.
#pragma once

#include <stdint.h>

namespace pc {

// Scan lines of a cell as the display draws it: 16 lines, 0 at the top.
inline constexpr int cursor_cell_lines = 16;

// Lines `first` to `last` of the 16-line cell; none when `last` < `first`.
struct CursorLines {
  int first = 0;
  int last = -1;
  bool empty() const { return last < first; }
  int count() const { return empty() ? 0 : last - first + 1; }
  bool operator==(const CursorLines&) const = default;
};

// The lines that a visible cursor of shape `start`..`stop` (each 0-31)
// covers in a 16-line cell:
// - a start after the stop covers nothing: the cursor is not seen;
// - when both ends are below 8 they count in an 8-line cell, as the text
//   mode's default 7,7 does, and each covers two lines (7,7 is the two-line
//   underline at the bottom, 0,7 the whole cell);
// - otherwise they count in the 16-line cell, and lines past 15 are not
//   drawn (a start past 15 covers nothing).
CursorLines cursor_lines(uint8_t start, uint8_t stop);

// Whether a cursor covering `lines` is better shown as a block than as an
// underline, by a display that has only those two: when it covers half the
// cell or more.
bool cursor_is_block(CursorLines lines);

}  // namespace pc
