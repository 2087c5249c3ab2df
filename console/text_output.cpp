/*
 * Turns text and control codes into cell writes and cursor moves. The print operations run
 * begin_screen_operation, then the writing steps, then sync_cursor; the steps move only
 * state.cursor, so the display's cursor lags until that last call. Rows and columns in the state
 * count from 1, those handed to the display from 0. A full row leaves the column at W + 1, a
 * pending wrap that the next character or line end resolves.
 */
#include "console/text_output.hpp"

#include "console/number_text.hpp"
#include "console/program.hpp"
#include "console/state.hpp"

namespace console {
namespace {

uint8_t screen_columns() { return state.display.mode.columns; }
uint8_t screen_rows() { return state.display.mode.rows; }

// The window and the last screen row blank in the current attribute; the
// cursor home, a pending wrap ended.
void blank_screen() {
  Display& display = screen();
  const TextAttribute attribute = state.display.attribute;
  // Two fills cover the screen because the window ends one row above the last: with 25 rows, rows
  // 0-23 and then row 24.
  display.fill_rows(state.window.top - 1, state.window.bottom - 1, attribute);
  display.fill_rows(screen_rows() - 1, screen_rows() - 1, attribute);
  state.cursor.row = state.window.top;
  state.cursor.column = 1;
}

void write_cell(uint8_t code) {
  CursorState& cursor = state.cursor;
  // Ending the line here, not after the last column is written, lets a text fill the window's
  // bottom row without scrolling it. The reference sees the row and column that end_line sets.
  if (cursor.column > screen_columns()) end_line();
  screen().write_cells(cursor.row - 1, cursor.column - 1, &code, 1, state.display.attribute);
  ++cursor.column;
}

// Blanks up to the next tab stop (columns 9, 17, ... and W + 1); at least one.
void tab() {
  // Column 8 gets one blank and stops at 9; column 9 already is a stop, so it gets eight and stops
  // at 17.
  do {
    put_char(' ');
  } while (((state.cursor.column - 1) & 7) != 0);
}

// The rows the cursor keys cannot leave: the window's edges and the last row.
bool on_window_top() { return state.cursor.row == state.window.top; }
bool on_window_bottom() { return state.cursor.row == state.window.bottom; }
bool on_last_row() { return state.cursor.row == screen_rows(); }

void cursor_right() {
  CursorState& cursor = state.cursor;
  if (cursor.column < screen_columns()) {
    ++cursor.column;
  } else if (!on_window_bottom() && !on_last_row()) {
    ++cursor.row;
    cursor.column = 1;
  }
}

// From a pending wrap this steps back to column W, so the next character overwrites the row's last
// cell.
void cursor_left() {
  CursorState& cursor = state.cursor;
  if (cursor.column > 1) {
    --cursor.column;
  } else if (!on_window_top() && !on_last_row()) {
    --cursor.row;
    cursor.column = screen_columns();
  }
}

// A text that ends on or before the right edge and holds no control code goes
// to the display as one run of cells.
bool fits_in_one_run(TextView text) {
  const uint8_t column = state.cursor.column;
  if (text.empty() || column > screen_columns()) return false;
  // The cursor's own cell counts as room: column 75 of 80 leaves 6. Passing this test also keeps
  // the length within the uint8_t casts in write_text.
  if (text.length > static_cast<uint32_t>(screen_columns() - column + 1)) return false;
  for (uint32_t i = 0; i < text.length; ++i) {
    if (text[i] < 32) return false;
  }
  return true;
}

void write_text(TextView text) {
  wrap_before(text.length);
  if (fits_in_one_run(text)) {
    CursorState& cursor = state.cursor;
    screen().write_cells(cursor.row - 1, cursor.column - 1, text.codes,
                         static_cast<uint8_t>(text.length), state.display.attribute);
    // Six characters from column 75 give 81, the same pending wrap that write_cell would leave.
    cursor.column += static_cast<uint8_t>(text.length);
    return;
  }
  for (uint32_t i = 0; i < text.length; ++i) put_char(text[i]);
}

bool is_byte_or_omitted(int16_t value) { return value == omitted || (value >= 0 && value <= 255); }

}  // namespace

void sync_cursor() {
  const CursorState& cursor = state.cursor;
  // Only the copy is clamped, so the wrap stays pending: row 25, column 81 of 80 is shown at {24,
  // 79}.
  const uint8_t column = cursor.column > screen_columns() ? screen_columns() : cursor.column;
  state.display_cursor = {static_cast<uint8_t>(cursor.row - 1), static_cast<uint8_t>(column - 1)};
  Display& display = screen();
  display.place_cursor(state.display_cursor.row, state.display_cursor.column);
  display.shape_cursor(cursor.shape_start, cursor.shape_stop, cursor.visible);
}

void clear_screen() {
  begin_screen_operation();
  blank_screen();
  sync_cursor();
}

void print_text(TextView text) {
  begin_screen_operation();
  write_text(text);
  sync_cursor();
}

void print_line(TextView text) {
  begin_screen_operation();
  write_text(text);
  // After a text that exactly fills the row, this resolves the pending wrap, so no empty line
  // follows.
  end_line();
  sync_cursor();
}

void print_number(Single value) {
  ShortText text = number_text(value);
  // The blank counts in the width print_text measures, so a number that fits only without it moves
  // to the next line.
  text.push(' ');
  print_text(text);
}

__attribute__((noinline)) void move_cursor(int16_t row, int16_t column, int16_t visible,
                                           int16_t start,
                                           int16_t stop CONSOLE_CALL_SITE_PARAMETER) {
  const CallSite caller = CONSOLE_CALL_SITE;
  begin_screen_operation();
  // Past this test each value is omitted or 0-255, so the visibility and shape checks need only an
  // upper limit. The stores below rely on raise_error not returning.
  if (!is_byte_or_omitted(row) || !is_byte_or_omitted(column) || !is_byte_or_omitted(visible) ||
      !is_byte_or_omitted(start) || !is_byte_or_omitted(stop)) {
    raise_error(illegal_function_call, caller);
  }
  CursorState& cursor = state.cursor;
  // Visibility and shape are stored as each passes its test, so a later
  // refusal leaves them changed.
  if (visible != omitted) {
    if (visible > cursor_on) raise_error(illegal_function_call, caller);
    cursor.visible = visible == cursor_on;
  }
  if (start != omitted) {
    if (start > 31) raise_error(illegal_function_call, caller);
    cursor.shape_start = static_cast<uint8_t>(start);
  }
  if (stop != omitted) {
    // A stop needs a start, but a start alone also becomes the stop: 6 gives the shape 6 to 6.
    if (stop > 31 || start == omitted) raise_error(illegal_function_call, caller);
    cursor.shape_stop = static_cast<uint8_t>(stop);
  } else if (start != omitted) {
    cursor.shape_stop = static_cast<uint8_t>(start);
  }
  if (row != omitted) {
    const bool in_window = row >= state.window.top && row <= state.window.bottom;
    if (!in_window && row != screen_rows()) raise_error(illegal_function_call, caller);
  }
  if (column != omitted && (column < 1 || column > screen_columns())) {
    raise_error(illegal_function_call, caller);
  }
  // Stored only after both have passed, so a refused column leaves the row unchanged. Omitting the
  // column keeps a pending wrap on the new row.
  if (row != omitted) cursor.row = static_cast<uint8_t>(row);
  if (column != omitted) cursor.column = static_cast<uint8_t>(column);
  sync_cursor();
}

void put_char(uint8_t code) {
  CursorState& cursor = state.cursor;
  switch (code) {
    case 7:
      screen().beep();
      return;
    case 9:
      tab();
      return;
    // Either code ends the line by itself, so the pair 13, 10 ends two lines.
    case 10:
    case 13:
      end_line();
      return;
    case 11:
      cursor.row = state.window.top;
      cursor.column = 1;
      return;
    case 12:
      blank_screen();
      return;
    case 28:
      cursor_right();
      return;
    case 29:
      cursor_left();
      return;
    case 30:
      if (!on_window_top() && !on_last_row()) --cursor.row;
      return;
    case 31:
      if (!on_window_bottom() && !on_last_row()) ++cursor.row;
      return;
    default:
      write_cell(code);
      return;
  }
}

void end_line() {
  CursorState& cursor = state.cursor;
  cursor.column = 1;
  // Must come before the bottom-row test: row 25 becomes 24 and the window scrolls, where
  // otherwise the cursor would go on to row 26.
  if (on_last_row()) cursor.row = state.window.bottom;
  if (on_window_bottom()) {
    scroll_window();
  } else {
    ++cursor.row;
  }
}

void scroll_window() {
  screen().scroll_up(state.window.top - 1, state.window.bottom - 1, state.display.attribute);
}

void wrap_before(uint32_t length) {
  const uint8_t column = state.cursor.column;
  const uint32_t room =
      column > screen_columns() ? 0 : static_cast<uint32_t>(screen_columns() - column + 1);
  // A text too long for a whole row stays in column 1 without an empty line before it. With a wrap
  // pending the room is 0, so even one character ends the line, but an empty text does not.
  if (length > room && column > 1) end_line();
}

}  // namespace console
