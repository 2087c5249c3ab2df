// The PC key press for a key that went down on the page, from its set-1 scan
// code, the modifiers held and the character it types in the user's layout.
// Freestanding: no library needed.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace web {

// Bits of the modifiers argument.
inline constexpr uint32_t modifier_shift = 1;
inline constexpr uint32_t modifier_ctrl = 2;
inline constexpr uint32_t modifier_alt = 4;
inline constexpr uint32_t modifier_caps_lock = 8;
inline constexpr uint32_t modifier_num_lock = 16;

// Extended keys (the grey cursor and editing keys, keypad Enter and /, the
// right Ctrl and Alt) have 0xE000 added to their scan code.
inline constexpr uint32_t extended_scan = 0xE000;

// The key press a PC gives for scan code `scan` with `modifiers` (the shared
// set-1 table), where the key types `code_point` in the user's layout (0 when
// it types nothing, as with the function keys and dead keys). A key that
// types a character gives the layout's character, in code page 437 or as '?';
// Ctrl with a letter gives that letter's control character. False when the
// key gives no press at all: a modifier or lock key alone, Pause, Alt with a
// keypad key, a dead key.
bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press);

}  // namespace web
