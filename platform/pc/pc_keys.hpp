// PC key codes: the scan code behind each ASCII byte, and the extended codes
// of the function, cursor and editing keys with Shift, Ctrl or Alt, as a PC
// keyboard gives them. Freestanding: no library needed.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace pc {

// Key codes that no key produces: the console takes such a key press and
// gives no result for it.
inline constexpr uint8_t no_key_code = 0;

// The key press that a press of a mouse button (or a tap) gives on every
// machine: Enter. Only a press counts; moves, releases and wheel turns give
// nothing, so a bumped mouse cannot end a wait.
inline constexpr console::KeyPress pointer_press{13, 28};

// The key press a PC gives for the byte `byte` (0-127) typed on its own:
// its character code (127, the terminal's Backspace, becomes 8) and the
// scan code of the key that types it.
console::KeyPress key_for_byte(uint8_t byte);

// The key press of Alt with the key that types `byte` (an ASCII byte):
// character code 0 and the Alt key code (Alt+x gives 45; Alt+Enter 28,
// Alt+Backspace 14 and Alt+Esc 1, which the console does not recognise).
console::KeyPress alt_key_for_byte(uint8_t byte);

// The function, cursor and editing keys.
enum class SpecialKey : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
};

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The key press of a special key with modifiers: character code 0 and the
// PC's extended code (Shift+F1 84, Ctrl+F1 94, Alt+F1 104, Ctrl+Left 115,
// Ctrl+Up 141). Ctrl wins over Alt, and Alt over Shift, when several are held.
console::KeyPress special_key(SpecialKey key, Modifiers modifiers);

}  // namespace pc
