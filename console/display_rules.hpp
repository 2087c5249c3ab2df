// Rules of the display that both its operations and its hand-over at the
// ends of the run follow. Internal to console/.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace console {

// The underline cursor of text mode 0: the cell's last scan line.
uint8_t standard_cursor_line(bool monochrome);

// Whether the display found at start offers a text screen of this size.
bool size_offered(int16_t columns, int16_t rows);

// Whether two modes show the same: text or graphics, colour flag and size.
bool same_mode(const DisplayMode& a, const DisplayMode& b);

}  // namespace console
