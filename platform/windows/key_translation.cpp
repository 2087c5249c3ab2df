#include "platform/windows/key_translation.hpp"

#include "platform/pc/cp437.hpp"

namespace win {

bool key_press_for(const KeyMessage& message, console::KeyPress& key) {
  if (message.dead) return false;
  switch (message.scan_code) {
    case 0x1D:
    case 0x2A:
    case 0x36:
    case 0x38:
    case 0x3A:
    case 0x45:
    case 0x46:
      return false;
    default:
      break;
  }
  if (message.extended && (message.scan_code == 0x5B || message.scan_code == 0x5C)) return false;
  const int code =
      message.character < 32 ? message.character : pc::code_for_code_point(message.character);
  key.character = code < 0 ? 0 : static_cast<uint8_t>(code);
  key.key = message.scan_code;
  return true;
}

}  // namespace win
