// Text output and cursor: where every character the program writes lands.
#pragma once

#include <stdint.h>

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
// Places the cursor and sets its visibility and shape. Every argument given
// must be 0-255; a bad one fails with "Illegal function call".
void move_cursor(int32_t row = omitted, int32_t column = omitted, int32_t visible = omitted,
                 int32_t start = omitted, int32_t stop = omitted);

// The steps under the operations above.
void put_char(uint8_t code);
void end_line();
void scroll_window();
void wrap_before(uint32_t length);

}  // namespace console
