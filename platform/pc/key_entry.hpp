// The key press for a key going down on a machine whose system applies the
// user's keyboard layout (a browser page, a window), as a PC with that
// layout's keyboard driver gives it: the character follows the layout, the
// key code is the physical key's make code. Each machine reads its own key
// event into a KeyDown; this one rule does the rest. Freestanding.
#pragma once

#include <stdint.h>

#include "console/types.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/pc/scan_codes.hpp"

namespace pc {

struct KeyDown {
  uint8_t scan = 0;        // the physical key's set-1 make code
  bool extended = false;   // sent after E0: the grey keys, keypad Enter and /, right Ctrl and Alt
  char32_t character = 0;  // what the layout types on the key with `held`; with Ctrl held, the
                           // letter itself (a or A, not 1); 0 when it types nothing
  Modifiers held;          // AltGr is neither Ctrl nor Alt: its character says what it typed
  LockKeys locks;
};

// The PC key press for `key`; false when it gives none (a modifier or a lock
// key alone, Pause, Alt with a keypad key, Ctrl with a key that has no
// control character). In turn:
//
// - Ctrl with a letter the layout types on a character key gives that
//   letter's control character: Ctrl with the key a French layout calls A
//   gives 1, with its make code 10h;
// - a printable character typed without Ctrl or Alt gives the layout's
//   character, in code page 437 or as the stand-in, with the key's own key
//   code (its make code where the shared table does not know the key);
// - anything else is the shared table's: the function, cursor and editing
//   keys, Esc, Enter, Tab and Backspace, and every Alt code, which go by the
//   physical key whatever the layout types on it.
bool key_press_for(const KeyDown& key, console::KeyPress& press);

}  // namespace pc
