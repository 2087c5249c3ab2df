#include "platform/pc/key_entry.hpp"

#include "console/keyboard.hpp"

namespace pc {
namespace {

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool is_printable(char32_t c) { return c >= U' ' && c != 127; }

// A key that types a character with no modifier held, or one the shared
// table does not know (the key beside the left Shift of a 102-key board):
// not Enter, Tab or keypad Enter, whose control characters are their own.
bool is_character_key(const KeyDown& key) {
  const console::KeyPress plain = key_for_scan_code(key.scan, key.extended, {}, {});
  if (plain.key == no_key_code) return true;
  return plain.character >= ' ' && !console::is_grey_key_marker(plain.character);
}

}  // namespace

bool key_press_for(const KeyDown& key, console::KeyPress& press) {
  const bool ctrl = key.held.ctrl && !key.held.alt;
  const bool plain = !key.held.ctrl && !key.held.alt;
  if (ctrl && is_ascii_letter(key.character) && is_character_key(key)) {
    press = console::KeyPress{static_cast<uint8_t>(key.character & 0x1F), key.scan};
  } else if (plain && is_printable(key.character)) {
    const uint8_t own = key_for_scan_code(key.scan, key.extended, key.held, key.locks).key;
    press = key_for_character(key.character);
    press.key = own != no_key_code ? own : key.scan;
  } else {
    press = key_for_scan_code(key.scan, key.extended, key.held, key.locks);
  }
  return press.character != 0 || press.key != no_key_code;
}

}  // namespace pc
