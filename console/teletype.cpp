#include "console/teletype.hpp"

#include "console/state.hpp"

namespace console {
namespace {

// Down one row; below the screen's last row the whole screen scrolls, the new
// row taking the attribute of the cell at the cursor.
void line_feed() {
  Display& display = screen();
  DisplayCursor& cursor = state.display_cursor;
  const uint8_t rows = shown_mode().rows;
  if (cursor.row + 1 < rows) {
    ++cursor.row;
  } else {
    display.scroll_up(0, rows - 1, display.read_cell(cursor.row, cursor.column).attribute);
  }
}

void teletype(uint8_t code) {
  Display& display = screen();
  DisplayCursor& cursor = state.display_cursor;
  if (code == '\r') {
    cursor.column = 0;
  } else if (code == '\n') {
    line_feed();
  } else {
    const TextAttribute attribute = display.read_cell(cursor.row, cursor.column).attribute;
    display.write_cells(cursor.row, cursor.column, &code, 1, attribute);
    if (++cursor.column >= shown_mode().columns) {
      cursor.column = 0;
      line_feed();
    }
  }
  display.place_cursor(cursor.row, cursor.column);
}

}  // namespace

void system_write(uint8_t code) {
  if (state.saved.stdout_is_console) {
    teletype(code);
  } else {
    machine().write_stdout(code);
  }
}

void system_write(TextView text) {
  for (uint32_t i = 0; i < text.length; ++i) system_write(text[i]);
}

void system_write(const char* text) {
  for (; *text != '\0'; ++text) system_write(static_cast<uint8_t>(*text));
}

void system_line_break() {
  system_write('\r');
  system_write('\n');
  // The console's cursor keeps up with what the screen shows; output sent
  // elsewhere leaves it where it stands.
  if (!state.saved.stdout_is_console) return;
  CursorState& cursor = state.cursor;
  cursor.column = 1;
  if (cursor.row < state.window.bottom) ++cursor.row;
}

}  // namespace console
