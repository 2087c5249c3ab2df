// The system's character output, used by the run-time error report, the key
// prompt and the version refusal. When standard output is the console the
// console draws the characters itself, as the system would: at the display's
// cursor, in the attribute each cell already has, wrapping at the right edge
// and scrolling the whole screen below the last row. Otherwise each character
// goes to the machine's standard output.
#pragma once

#include <stdint.h>

#include "console/text.hpp"

namespace console {

// One character; carriage return and line feed move the display's cursor.
void system_write(uint8_t code);
// Every character of a text, in order.
void system_write(TextView text);
// A NUL-terminated text.
void system_write(const char* text);
// Carriage return and line feed. On the screen, the console's own cursor then
// goes to column 1 of the next row of the text window, or stays on the
// window's last row.
void system_line_break();

}  // namespace console
