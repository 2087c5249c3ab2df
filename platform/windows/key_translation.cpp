#include "platform/windows/key_translation.hpp"

#include "platform/pc/scan_codes.hpp"

namespace win {

// The shared table knows the US layout. Where the window's own layout typed
// a printable character without Alt (or with AltGr, which Windows reports
// as Ctrl with Alt), that character wins: a letter of another layout, or
// AltGr's @, comes out as the victim's keyboard shows it, with the key code
// of its key as that key gives it with Shift alone, as a PC's keyboard
// driver for that layout reports it.
bool key_press_for(const KeyMessage& message, console::KeyPress& key) {
  if (message.dead) return false;
  const pc::LockKeys locks{message.caps_lock, message.num_lock};
  const pc::Modifiers held{message.shift, message.alt, message.ctrl};
  const console::KeyPress table =
      pc::key_for_scan_code(message.scan_code, message.extended, held, locks);
  const bool typed = message.character >= 32 && message.character != 127;
  const bool alt_code = message.alt && !message.ctrl;
  if (typed && !alt_code) {
    const pc::Modifiers shift_only{message.shift, false, false};
    const console::KeyPress plain =
        pc::key_for_scan_code(message.scan_code, message.extended, shift_only, locks);
    key = pc::key_for_character(message.character);
    key.key = plain.key != pc::no_key_code ? plain.key : message.scan_code;
    return true;
  }
  if (table.character == 0 && table.key == pc::no_key_code) return false;
  key = table;
  return true;
}

}  // namespace win
