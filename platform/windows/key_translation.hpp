// What a PC keyboard reports for one of the window's key messages.
#pragma once

#include "console/types.hpp"
#include "platform/windows/key_message.hpp"

namespace win {

// The PC key press (character code, key code) for a key going down, by
// pc::key_press_for; false for a key that a PC reports nothing for: a
// modifier alone, a lock key, or a dead key waiting for the letter it
// changes.
bool key_press_for(const KeyMessage& message, console::KeyPress& key);

}  // namespace win
