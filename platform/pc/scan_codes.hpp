// The key presses a PC BIOS makes of what the keyboard sends: set-1 make
// codes, with the E0 prefix of the 101/102-key keyboard's extra keys, and the
// Shift, Ctrl, Alt and lock keys held. The US layout. Freestanding.
#pragma once

#include <stdint.h>

#include "console/types.hpp"
#include "platform/pc/pc_keys.hpp"

namespace pc {

struct LockKeys {
  bool caps_lock = false;  // letters type as capitals; Shift types them small
  bool num_lock = false;   // the keypad types digits; Shift gives its cursor keys
};

// The key press for the key whose make code is `scan` (set 1), sent after
// E0 when `extended` (the grey cursor and editing keys, keypad Enter and /,
// the right Ctrl and Alt), with `held` and `locks`. As the BIOS gives them:
//
// - a character key gives its character and scan code; with Ctrl the control
//   character (Ctrl+A is 1, Ctrl+Enter 10, Ctrl+Backspace 127, Ctrl+2 is
//   character 0 with key code 3); with Alt character 0 and the Alt code
//   (Alt+X 45, Alt+1 120, Alt+Tab 165). Alt wins over Ctrl, Ctrl over Shift;
// - the function keys and the keypad's cursor keys give character 0 and the
//   extended code of pc_keys (F1 59, Shift+F1 84, Ctrl+Left 115);
// - the grey keys give character 224 and the same code (the mark the console
//   reads as 0), and with Alt character 0 and their own Alt code (Alt+grey
//   Up 152); keypad Enter gives 13 and key code 224;
// - keys that type nothing give the empty press {0, no_key_code}: Shift,
//   Ctrl, Alt and the lock keys alone, Print Screen and Pause without Ctrl,
//   Alt with a keypad key (whose digits a PC gathers into a character code
//   when Alt is let go, which this table does not do), Ctrl with a key that
//   has no control character, and codes no key sends.
console::KeyPress key_for_scan_code(uint8_t scan, bool extended, Modifiers held, LockKeys locks);

// The character code of a key press whose character code page 437 lacks.
inline constexpr uint8_t stand_in_character = '?';

// The key press of typing `code_point` as a character, where a keyboard
// layout gives the character rather than a key: its code page 437 code with
// no key code; the stand-in for a character the code page lacks, for a
// control character, and for 224 and 240, which would read as a grey key's
// mark.
console::KeyPress key_for_character(char32_t code_point);

}  // namespace pc
