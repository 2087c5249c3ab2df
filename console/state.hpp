// The console's lasting state, shared by its operations. Internal to console/.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"
#include "console/random.hpp"
#include "console/types.hpp"

namespace console {

// What start-up found, for the shutdown to put back.
struct SavedConsoleState {
  DisplayMode mode;
  uint8_t page = 0;
  uint8_t cursor_start = 7;  // the standard visible shape if it was hidden
  uint8_t cursor_stop = 7;
  bool break_checking = false;
  bool stdin_is_console = true;
  bool stdout_is_console = true;
  bool screen_used = false;
};

struct DisplayState {
  DisplayClass display_class = DisplayClass::Colour64;
  Adapter adapter = Adapter::Vga;
  bool monochrome = false;
  DisplayMode mode;           // text mode 0 as the console runs it
  bool settle_first = false;  // the mode found cannot be adopted: switch at the
                              // first screen operation
  uint8_t foreground = 7;
  uint8_t background = 0;
  TextAttribute attribute = default_attribute;
};

// Where the display's own cursor stands, counted from 0 as the machine counts.
// The system's character output writes there.
struct DisplayCursor {
  uint8_t row = 0;
  uint8_t column = 0;
};

// Empty key polls in a row after which a poll may let the machine rest until
// the next key press or event: a program that polls between steps of its
// work gets its answer at once, one that polls in a loop is waiting.
constexpr uint8_t empty_polls_before_rest = 64;

struct ConsoleState {
  Machine* machine = nullptr;
  DisplayState display;
  CursorState cursor;
  TextWindow window;
  DisplayCursor display_cursor;
  SavedConsoleState saved;
  bool scroll_at_first = false;  // the cursor found stood on the last row
  uint32_t random_state = initial_random_state;
  uint8_t empty_polls = 0;  // in a row, since the last key press or drawing
};

// The one instance, constant-initialised: no constructor runs at start.
extern ConsoleState state;

inline Machine& machine() { return *state.machine; }

// The machine, for a call that changes what the display shows: the screen
// then has something new to present, and a wait for a key starts afresh.
inline Display& screen() {
  state.empty_polls = 0;
  return *state.machine;
}

// The mode the display shows right now: the one found at start until the first
// screen operation has switched a mode the console could not adopt.
inline const DisplayMode& shown_mode() {
  return state.display.settle_first ? state.saved.mode : state.display.mode;
}

// Runs the first-screen-operation step once per run; every screen operation
// calls it first.
void begin_screen_operation();

// Shows the console's cursor on the display: position (column W while a wrap
// is pending), shape and visibility.
void sync_cursor();

}  // namespace console
