#include "platform/windows/key_translation.hpp"

#include "platform/pc/key_entry.hpp"

namespace win {

// The window's messages say two things their own way. AltGr comes as Ctrl
// with Alt: a printable character typed with both held is AltGr's. And Ctrl
// with a letter types the letter's control character (1 for the layout's
// A), where the shared rule takes the letter.
bool key_press_for(const KeyMessage& message, console::KeyPress& key) {
  if (message.dead) return false;
  pc::KeyDown down;
  down.scan = message.scan_code;
  down.extended = message.extended;
  down.character = message.character;
  down.held = pc::Modifiers{message.shift, message.alt, message.ctrl};
  down.locks = pc::LockKeys{message.caps_lock, message.num_lock};
  const bool printable = message.character >= ' ' && message.character != 127;
  if (message.ctrl && message.alt && printable) {
    down.held.ctrl = down.held.alt = false;
  } else if (message.ctrl && !message.alt && message.character >= 1 && message.character <= 26) {
    down.character = U'a' + message.character - 1;
  }
  return pc::key_press_for(down, key);
}

}  // namespace win
