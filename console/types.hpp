// Types shared by the console's operations and by the machines under them.
#pragma once

#include <stdint.h>

namespace console {

// The byte beside each character cell: foreground colour number in bits 0-3,
// background colour number in bits 4-6, blink in bit 7. A cell shows
// palette[foreground] on palette[background].
using TextAttribute = uint8_t;

inline constexpr TextAttribute default_attribute = 7;  // light grey on black

// Stands for an argument left out of move_cursor or set_colours; it keeps the
// current setting. No caller passes it by mistake: every value these
// operations accept lies far from it.
inline constexpr int16_t omitted = INT16_MIN;

// The kind of display, which decides the palette and the sizes on offer.
enum class DisplayClass : uint8_t {
  Colour64,   // VGA, or EGA with an enhanced colour display: colours 0-63
  Colour16,   // EGA with a 200-line colour display: colours 0-15
  Mono3,      // EGA or VGA driving a monochrome display: 0, 1, 2
  NoPalette,  // MCGA, CGA, monochrome adapter, Hercules card
};

// The display colours the sixteen palette entries show by default on a
// Colour64 display, and after every mode set on one.
inline constexpr uint8_t colour64_default_palette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

// The display adapter behind the class; it decides the row counts offered and
// the EGA-on-monochrome colour rule.
enum class Adapter : uint8_t { Vga, Mcga, Ega, Cga, Monochrome, Hercules };

// A row and column counted from 1 at the top-left corner. The cursor's column
// may be one past the last while a wrap is pending.
struct ScreenPosition {
  uint8_t row = 1;
  uint8_t column = 1;
};

// The rows that scroll. The top row is always 1; the bottom row is one above
// the screen's last row, which lies outside the window.
struct TextWindow {
  uint8_t top = 1;
  uint8_t bottom = 24;
};

// The console's cursor. Column W + 1 means a wrap is pending; the display
// then shows the cursor on column W.
struct CursorState {
  uint8_t row = 1;
  uint8_t column = 1;
  bool visible = false;
  uint8_t shape_start = 7;
  uint8_t shape_stop = 7;
};

// A display mode as the machine knows it. `native` is the machine's own mode
// number, kept so that a mode found at start-up can be set again at the end.
struct DisplayMode {
  uint8_t native = 3;
  bool text = true;    // a text mode (else graphics)
  bool colour = true;  // the colour flag: colour and monochrome text modes,
                       // and the 320x200 four-colour graphics mode with colour
  uint8_t columns = 80;
  uint8_t rows = 25;
};

// What the machine found on its display at start.
struct DisplayFound {
  DisplayClass display_class = DisplayClass::Colour64;
  Adapter adapter = Adapter::Vga;
  bool monochrome = false;  // a monochrome display is attached
  DisplayMode mode;
  uint8_t cursor_row = 0;  // counted from 0
  uint8_t cursor_column = 0;
  uint8_t cursor_start = 7;
  uint8_t cursor_stop = 7;
  bool cursor_hidden = false;
  uint8_t page = 0;
  // Whether the machine can set the mode found again as it was, its font
  // and height included. Where it cannot, the run never goes back to it and
  // ends in the console's own text mode.
  bool mode_restorable = true;
};

struct Cell {
  uint8_t code = ' ';
  TextAttribute attribute = default_attribute;
};

struct KeyPress {
  uint8_t character = 0;  // 0 for a key that produces no character
  uint8_t key = 0;        // the PC key code (scan code or extended code)
};

struct ClockReading {
  uint8_t hour = 0;  // 0-23
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

struct SystemVersion {
  uint8_t major = 0;
  uint8_t minor = 0;  // two decimal digits: 2.10 is {2, 10}
};

}  // namespace console
