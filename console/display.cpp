/*
 * Sets the console's mode, size, colours and palette, and keeps the shared state.display in step
 * with the screen. The first call to begin_screen_operation carries out what start-up put off, so
 * the public setters call it before they change anything. A change of mode or size then runs in a
 * fixed order: switch_mode, blank the rows, load the default palette, place the cursor with
 * sync_cursor. Refused arguments go to raise_error with the caller's place.
 */
#include "console/display.hpp"

#include "console/display_rules.hpp"
#include "console/program.hpp"
#include "console/state.hpp"
#include "console/text_output.hpp"

namespace console {
namespace {

using Palette = uint8_t[16];

constexpr Palette colour16_palette = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Three shades: attributes 1 to 7 share colour 1, 9 to 15 share colour 2, and both 0 and 8 are
// black.
constexpr Palette mono3_palette = {0, 1, 1, 1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2};
constexpr Palette no_palette = {};

const Palette& palette_of(DisplayClass display_class) {
  switch (display_class) {
    case DisplayClass::Colour64:
      return colour64_default_palette;
    case DisplayClass::Colour16:
      return colour16_palette;
    case DisplayClass::Mono3:
      return mono3_palette;
    case DisplayClass::NoPalette:
      break;
  }
  return no_palette;
}

// The upper bound set_palette checks a colour against; it has to agree with the tables palette_of
// returns.
uint8_t highest_colour(DisplayClass display_class) {
  switch (display_class) {
    case DisplayClass::Colour64:
      return 63;
    case DisplayClass::Colour16:
      return 15;
    case DisplayClass::Mono3:
      return 2;
    case DisplayClass::NoPalette:
      break;
  }
  return 0;
}

// Puts the display in `mode`; the window spans all rows but the last and the
// cursor goes home, its visibility and shape kept.
void switch_mode(const DisplayMode& mode) {
  screen().set_mode(mode);
  state.display.mode = mode;
  // Rows count from 1 here, so 25 rows give a window of 1 to 24, with row 25 outside it.
  state.window = {1, static_cast<uint8_t>(mode.rows - 1)};
  state.cursor.row = 1;
  state.cursor.column = 1;
  state.display_cursor = {};
}

void blank_all_rows() { screen().fill_rows(0, state.display.mode.rows - 1, default_attribute); }

}  // namespace

const uint8_t* default_palette(DisplayClass display_class) { return palette_of(display_class); }

uint8_t standard_cursor_line(bool monochrome) { return monochrome ? 12 : 7; }

// Reads the adapter, class and monochrome flag from state.display, so adopt_display must fill
// those in before it asks.
bool size_offered(int16_t columns, int16_t rows) {
  const DisplayState& display = state.display;
  const bool columns_offered = columns == 80 || (columns == 40 && !display.monochrome);
  const bool ega_or_vga = display.adapter == Adapter::Ega || display.adapter == Adapter::Vga;
  // For example, 43 rows pass on an EGA of class Colour64 but not of class Colour16, and 50 rows
  // pass on a VGA alone.
  const bool rows_offered =
      rows == 25 || (rows == 43 && ega_or_vga && display.display_class != DisplayClass::Colour16) ||
      (rows == 50 && display.adapter == Adapter::Vga);
  return columns_offered && rows_offered;
}

bool same_mode(const DisplayMode& a, const DisplayMode& b) {
  return a.text == b.text && a.colour == b.colour && a.columns == b.columns && a.rows == b.rows;
}

void restore_start_text_mode() {
  const DisplayMode start = state.saved.mode;
  // Any size counts, the console's own or not: a text mode the machine could
  // not set again was not kept at start.
  if (!start.text || same_mode(state.display.mode, start)) return;
  // Comes before the switch, so that a put-off settling or scroll cannot disturb the restored
  // screen at a later operation.
  begin_screen_operation();
  switch_mode(start);
  blank_all_rows();
  load_default_palette();
  sync_cursor();
}

void load_default_palette() {
  if (state.display.display_class == DisplayClass::NoPalette) return;
  screen().set_palette(palette_of(state.display.display_class), 0);
}

// Does its work once per run, guarded by screen_used. Start-up sets at most one of the two put-off
// flags: settle_first when the mode found was not usable, scroll_at_first when the cursor stood on
// the last row.
void begin_screen_operation() {
  if (state.saved.screen_used) return;
  state.saved.screen_used = true;
  if (state.display.settle_first) {
    state.display.settle_first = false;
    switch_mode(state.display.mode);
    blank_all_rows();
  }
  if (state.scroll_at_first) {
    state.scroll_at_first = false;
    // adopt_display has already moved the cursor up a row, from 25 to 24 say; the scroll moves the
    // text to match.
    scroll_window();
  }
  load_default_palette();
}

__attribute__((noinline)) void set_text_mode(int16_t mode CONSOLE_CALL_SITE_PARAMETER) {
  const CallSite caller = CONSOLE_CALL_SITE;
  begin_screen_operation();
  if (mode != 0) raise_error(illegal_function_call, caller);
  DisplayState& display = state.display;
  // Another program may have switched the active display since start-up.
  display.display_class = machine().display_class();
  // A display already in colour text keeps its contents, colours and palette.
  if (!display.mode.text || !display.mode.colour) {
    DisplayMode text_mode = display.mode;
    text_mode.text = true;
    text_mode.colour = true;
    switch_mode(text_mode);
    blank_all_rows();
    display.foreground = 7;
    display.background = 0;
    display.attribute = default_attribute;
    load_default_palette();
  }
  sync_cursor();
}

__attribute__((noinline)) void set_width(int16_t columns,
                                         int16_t rows CONSOLE_CALL_SITE_PARAMETER) {
  const CallSite caller = CONSOLE_CALL_SITE;
  DisplayState& display = state.display;
  if (columns == -1) columns = display.mode.columns;
  if (rows == -1) rows = display.mode.rows;
  // Both values must fit the uint8_t fields they are cast to below. This check precedes any screen
  // work, whereas a size in range but not offered fails after it.
  if (columns < 0 || columns > 255 || rows < 0 || rows > 255) {
    raise_error(illegal_function_call, caller);
  }
  // Asking for the current size clears nothing and leaves put-off work pending.
  if (columns == display.mode.columns && rows == display.mode.rows) return;
  begin_screen_operation();
  if (!size_offered(columns, rows)) raise_error(illegal_function_call, caller);

  DisplayMode sized = display.mode;
  sized.columns = static_cast<uint8_t>(columns);
  sized.rows = static_cast<uint8_t>(rows);
  switch_mode(sized);
  blank_all_rows();
  // The last row lies outside the window and takes the current colours, while the rows above keep
  // the default attribute.
  screen().fill_rows(sized.rows - 1, sized.rows - 1, display.attribute);
  load_default_palette();
  sync_cursor();
}

__attribute__((noinline)) void set_colours(int16_t foreground,
                                           int16_t background CONSOLE_CALL_SITE_PARAMETER) {
  const CallSite caller = CONSOLE_CALL_SITE;
  begin_screen_operation();
  DisplayState& display = state.display;
  if (foreground == omitted && background == omitted) raise_error(illegal_function_call, caller);
  if (foreground == omitted) foreground = display.foreground;
  if (background == omitted) background = display.background;
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    raise_error(illegal_function_call, caller);
  }
  // An EGA driving a monochrome display shows no background but reverse video.
  if (display.adapter == Adapter::Ega && display.monochrome) {
    // Foregrounds 0, 8, 16 and 24 count as black here. Any other pair has its background stored as
    // 0, which a later call omitting the background then keeps.
    const bool reverse = (background == 7 || background == 15) && (foreground & 7) == 0;
    if (!reverse) background = 0;
  }
  display.foreground = static_cast<uint8_t>(foreground);
  display.background = static_cast<uint8_t>(background);
  // Foregrounds from 16 up set bit 7, and the background loses its high bit: foreground 30 on
  // background 1 gives 0x10 + 0x0E + 0x80 = 0x9E.
  display.attribute = static_cast<TextAttribute>(((background & 7) << 4) | (foreground & 15) |
                                                 (foreground >= 16 ? 0x80 : 0));
  sync_cursor();
}

__attribute__((noinline)) void set_palette(int16_t attribute,
                                           int32_t colour CONSOLE_CALL_SITE_PARAMETER) {
  const CallSite caller = CONSOLE_CALL_SITE;
  begin_screen_operation();
  const DisplayClass display_class = state.display.display_class;
  if (display_class == DisplayClass::NoPalette) raise_error(illegal_function_call, caller);
  // With a colour of -1 the attribute is not checked either, though a display without a palette
  // has already failed.
  if (colour != -1) {
    if (attribute < 0 || attribute > 15 || colour < 0 || colour > highest_colour(display_class)) {
      raise_error(illegal_function_call, caller);
    }
    screen().set_palette_entry(static_cast<uint8_t>(attribute), static_cast<uint8_t>(colour));
  }
  sync_cursor();
}

}  // namespace console
