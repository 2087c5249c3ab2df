// One key going down as the window's messages tell it, with the character
// the window's keyboard layout types for it. Plain data, so that its
// translation into PC key presses builds and is tested on any host.
#pragma once

#include <stdint.h>

namespace win {

struct KeyMessage {
  uint8_t scan_code = 0;   // set 1, from the message's lParam
  bool extended = false;   // the E0-prefixed keys: grey cursor keys, right Ctrl and Alt...
  uint16_t character = 0;  // the UTF-16 unit the layout types; 0 for none
  bool dead = false;       // a dead key: it types nothing on its own
  bool repeat = false;     // the key was already down: auto-repeat
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // AltGr comes as Ctrl with Alt
  bool caps_lock = false;
  bool num_lock = false;
};

}  // namespace win
