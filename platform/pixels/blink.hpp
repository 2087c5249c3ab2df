// What the blink changes on a text screen: the cells a machine repaints when
// the blink phase turns, and nothing else, and the one rectangle of the
// frame that holds them. Freestanding: no library needed.
#pragma once

#include "platform/pc/text_screen.hpp"
#include "platform/pixels/raster.hpp"

namespace pixels {

// Whether the cursor blinks: it is visible, on the grid and covers a line.
bool cursor_blinks(const pc::TextScreen& screen);

// Whether the cell at (row, column) blinks: its blink bit is set and its
// glyph shows a dot in a colour other than its background.
bool cell_blinks(const pc::TextScreen& screen, uint8_t row, uint8_t column);

// Whether anything on `screen` looks different in some blink phase; when
// nothing does, a machine needs no blink timer at all.
bool something_blinks(const pc::TextScreen& screen);

// Calls `visit(CellArea)` for each run of neighbouring cells on one row that
// look different in phase `from` and in phase `to`: the cursor's cell when
// the cursor turns, and the blinking cells when blinking text turns. Each
// cell is visited once, rows top to bottom, runs left to right; nothing is
// visited when the two phases look alike. A machine redraws just these
// cells (draw_text_frame_cells) and repaints their rectangles.
template <typename Visit>
void for_each_blink_change(const pc::TextScreen& screen, BlinkPhase from, BlinkPhase to,
                           Visit&& visit) {
  const bool cursor_turns = from.cursor_shown != to.cursor_shown && cursor_blinks(screen);
  const bool text_turns = from.blinking_text_shown != to.blinking_text_shown;
  if (!cursor_turns && !text_turns) return;
  const pc::Cursor cursor = screen.cursor();
  if (!text_turns) {
    visit(CellArea{cursor.row, cursor.column, 1, 1});
    return;
  }
  for (uint8_t row = 0; row < screen.rows(); ++row) {
    uint8_t run = 0;
    for (uint8_t column = 0; column <= screen.columns(); ++column) {
      const bool changes = column < screen.columns() &&
                           ((cursor_turns && row == cursor.row && column == cursor.column) ||
                            (text_turns && cell_blinks(screen, row, column)));
      if (changes) {
        ++run;
      } else if (run > 0) {
        visit(CellArea{row, static_cast<uint8_t>(column - run), 1, run});
        run = 0;
      }
    }
  }
}

// The smallest rectangle of the text frame that holds every cell
// for_each_blink_change visits from `from` to `to`: the part of the frame a
// machine shows again at that turn. False when it visits none.
bool blink_change_bounds(const pc::TextScreen& screen, BlinkPhase from, BlinkPhase to,
                         FrameRect& bounds);

// Redraws into `frame`, a text frame drawn in phase `from`, every cell that
// looks different in phase `to`, and gives their bounds as
// blink_change_bounds does; false when none looks different.
bool redraw_blink_change(const pc::TextScreen& screen, BlinkPhase from, BlinkPhase to,
                         PixelFormat format, uint32_t* frame, FrameRect& bounds);

}  // namespace pixels
