// Text output and cursor: where every character the program writes lands.
#pragma once

#include <stdint.h>

#include "console/call_site.hpp"
#include "console/number.hpp"
#include "console/text.hpp"
#include "console/types.hpp"

namespace console {

// Blanks the whole screen in the current attribute; cursor to row 1, column 1.
void clear_screen();
// Writes the text at the cursor, first ending the line when it does not fit
// in the rest of the row.
void print_text(TextView text);
// As print_text, then ends the line.
void print_line(TextView text);
// Writes number_text(value) and one blank, placed as print_text places it.
void print_number(Single value);
// The `visible` argument of move_cursor.
inline constexpr int16_t cursor_off = 0;
inline constexpr int16_t cursor_on = 1;

// Places the cursor and sets its visibility (cursor_off or cursor_on) and
// shape. Every argument given must be 0-255; a bad one, or a visibility
// other than those two, fails with "Illegal function call".
void move_cursor(int16_t row = omitted, int16_t column = omitted, int16_t visible = omitted,
                 int16_t start = omitted, int16_t stop = omitted CONSOLE_CALL_SITE_DEFAULTED);

// The steps under the operations above. They change the cells and the
// console's cursor only; the operation that runs them shows the cursor after.

// Writes one character at the cursor (ending the line first while a wrap is
// pending), or carries out a control code: 7 bell, 9 tab, 10 and 13 end of
// line, 11 home, 12 clear, 28-31 cursor right, left, up, down.
void put_char(uint8_t code);
// Column 1 of the next row; on the window's bottom row, or below it, the
// window scrolls and the cursor stays on the bottom row.
void end_line();
// Moves the window's rows up one; its bottom row becomes blanks in the current
// attribute. The last screen row and the cursor stay.
void scroll_window();
// Ends the line first when a text of `length` characters does not fit in the
// rest of the row and the cursor is not in column 1.
void wrap_before(uint32_t length);

}  // namespace console
