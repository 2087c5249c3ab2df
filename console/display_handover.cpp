// The display as start-up finds it and as the shutdown gives it back: the
// two ends of the run that start_program and the shutdown call.
#include "console/display_handover.hpp"

#include "console/display.hpp"
#include "console/display_rules.hpp"
#include "console/state.hpp"

namespace console {

void adopt_display() {
  const DisplayFound found = machine().display_found();
  const uint8_t standard_line = standard_cursor_line(found.monochrome);

  SavedConsoleState& saved = state.saved;
  saved.mode = found.mode;
  saved.page = found.page;
  const bool shape_usable =
      !found.cursor_hidden && found.cursor_start <= 31 && found.cursor_stop <= 31;
  saved.cursor_start = shape_usable ? found.cursor_start : standard_line;
  saved.cursor_stop = shape_usable ? found.cursor_stop : standard_line;

  DisplayState& display = state.display;
  display.display_class = found.display_class;
  display.adapter = found.adapter;
  display.monochrome = found.monochrome;
  state.display_cursor = {found.cursor_row, found.cursor_column};

  CursorState& cursor = state.cursor;
  cursor.visible = false;
  cursor.shape_start = standard_line;
  cursor.shape_stop = standard_line;

  display.mode = found.mode;
  if (found.mode.text && size_offered(found.mode.columns, found.mode.rows)) {
    cursor.row = static_cast<uint8_t>(found.cursor_row + 1);
    cursor.column = static_cast<uint8_t>(found.cursor_column + 1);
    if (cursor.row == found.mode.rows) {
      --cursor.row;
      state.scroll_at_first = true;
    }
  } else {
    // Settled on text mode 0 at 25 rows, keeping a width of 40; the display
    // switches at the first screen operation.
    display.mode.text = true;
    display.mode.columns = found.mode.columns == 40 ? 40 : 80;
    display.mode.rows = 25;
    display.settle_first = true;
    cursor.row = 1;
    cursor.column = 1;
    if (found.mode.text && !found.mode_restorable) saved.mode = display.mode;
  }
  state.window = {1, static_cast<uint8_t>(display.mode.rows - 1)};
}

void restore_display() {
  const DisplayMode& now = state.display.mode;
  const DisplayMode& start = state.saved.mode;
  if (!same_mode(now, start)) {
    screen().set_mode(start);
    state.display.mode = start;
    state.cursor.row = 1;
    state.cursor.column = 1;
  }
  // A user's own colours, or a graphics mode's, survive where the machine
  // could read them at start.
  if (!screen().give_back_found_palette()) load_default_palette();
  const CursorState& cursor = state.cursor;
  const uint8_t column = cursor.column > start.columns ? start.columns : cursor.column;
  Display& display = screen();
  display.place_cursor(cursor.row - 1, column - 1);
  display.show_page(state.saved.page);
  display.shape_cursor(state.saved.cursor_start, state.saved.cursor_stop, true);
}

}  // namespace console
