#include "platform/web/key_entry.hpp"

#include "console/keyboard.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/pc/scan_codes.hpp"

namespace web {
namespace {

bool is_ascii_letter(uint32_t code_point) {
  return (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
}

}  // namespace

bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press) {
  const pc::Modifiers held{(modifiers & modifier_shift) != 0, (modifiers & modifier_alt) != 0,
                           (modifiers & modifier_ctrl) != 0};
  const pc::LockKeys locks{(modifiers & modifier_caps_lock) != 0,
                           (modifiers & modifier_num_lock) != 0};
  const bool extended = (scan & extended_scan) == extended_scan;
  press = pc::key_for_scan_code(static_cast<uint8_t>(scan), extended, held, locks);

  if (held.ctrl && !held.alt && is_ascii_letter(code_point)) {
    // Ctrl with a letter names the letter the user's layout has on the key.
    press = pc::key_for_byte(static_cast<uint8_t>(code_point & 31));
  } else if (!held.ctrl && !held.alt && code_point != 0) {
    // A key that types a character types the user's layout's character; the
    // key code stays the key's own.
    const bool types_character =
        press.character >= ' ' && !console::is_grey_key_marker(press.character);
    if (types_character || press.key == pc::no_key_code) {
      const uint8_t key = press.key;
      press = pc::key_for_character(static_cast<char32_t>(code_point));
      if (types_character) press.key = key;
    }
  }
  return press.character != 0 || press.key != pc::no_key_code;
}

}  // namespace web
