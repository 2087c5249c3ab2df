// The PC key press for a key that went down on the page, from its set-1 scan
// code, the modifiers held and the character it types in the user's layout.
// Freestanding: no library needed.
#pragma once

#include <stdint.h>

#include "console/platform.hpp"

namespace web {

// Bits of the modifiers argument.
inline constexpr uint32_t modifier_shift = 1;
inline constexpr uint32_t modifier_ctrl = 2;
inline constexpr uint32_t modifier_alt = 4;

// Extended keys (the grey cursor and editing keys, keypad Enter and /, the
// right Ctrl and Alt) have 0xE000 added to their scan code.
inline constexpr uint32_t extended_scan = 0xE000;

// The key press a PC gives for scan code `scan` with `modifiers`, where the
// key types `code_point` in the user's layout (0 when it types nothing, as
// with the function keys). A character that code page 437 lacks gives '?'.
// False when the key gives no press: a key that types nothing and is none of
// the PC's function, cursor, editing or control keys (a dead key).
bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press);

}  // namespace web
