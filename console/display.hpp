// Display mode, colours and palette.
#pragma once

#include <stdint.h>

#include "console/call_site.hpp"
#include "console/types.hpp"

namespace console {

// Text mode 0 with colour on; 0 is the only mode accepted.
void set_text_mode(int16_t mode CONSOLE_CALL_SITE_DEFAULTED);
// The screen size; -1 for either value keeps the current one.
void set_width(int16_t columns, int16_t rows = -1 CONSOLE_CALL_SITE_DEFAULTED);
// The colours of all following output and clears; `omitted` keeps one of the
// two, and leaving out both fails.
void set_colours(int16_t foreground, int16_t background = omitted CONSOLE_CALL_SITE_DEFAULTED);
// From now on palette entry `attribute` shows display colour `colour`, in
// every cell already on the screen too. A colour of -1 changes nothing.
void set_palette(int16_t attribute, int32_t colour CONSOLE_CALL_SITE_DEFAULTED);
// All sixteen entries to the display class's defaults and the border black;
// nothing on a display without a palette.
void load_default_palette();
// Before the last screen of a run: where the display was found in a text
// mode that the run has since left (another width, colour on where the mode
// had none, or a size the console does not offer but the machine can set
// again, such as 28 rows or 132 columns), that mode is set again,
// with its own font: the screen blank, the palette at the defaults, the
// cursor at row 1, column 1, the colours kept. What is drawn next then stays
// on the screen after the end. Does nothing otherwise; a graphics mode found
// at start comes back only at the end.
void restore_start_text_mode();

// The default palette of a class; all zeros for NoPalette.
const uint8_t* default_palette(DisplayClass display_class);

}  // namespace console
