// A key that went down on the page, as the page passes it to the module: its
// set-1 scan code, the modifiers held and the character it types in the
// user's layout, read into the shared key rule. Freestanding.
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

// The key press a PC gives for scan code `scan` with `modifiers`, where the
// key types `code_point` in the user's layout (0 when it types nothing, as
// with the function keys), by pc::key_press_for. AltGr comes as neither Ctrl
// nor Alt. False when the key gives no press at all.
bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press);

}  // namespace web
