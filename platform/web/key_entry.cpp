#include "platform/web/key_entry.hpp"

#include "platform/pc/cp437.hpp"
#include "platform/pc/pc_keys.hpp"

namespace web {
namespace {

constexpr uint8_t scan_escape = 0x01;
constexpr uint8_t scan_backspace = 0x0E;
constexpr uint8_t scan_tab = 0x0F;
constexpr uint8_t scan_enter = 0x1C;

// The character of a key whose character code page 437 has no code for (a
// Cyrillic letter, the euro sign): still a key press, as on the terminal.
constexpr uint8_t stand_in_character = '?';

struct SpecialScan {
  uint8_t scan;
  pc::SpecialKey key;
};

// The function keys, and the cursor and editing keys (grey or on the keypad
// with Num Lock off: the PC gives both the same codes).
constexpr SpecialScan special_scans[] = {
    // NOLINT(*-avoid-c-arrays)
    {0x3B, pc::SpecialKey::F1},     {0x3C, pc::SpecialKey::F2},
    {0x3D, pc::SpecialKey::F3},     {0x3E, pc::SpecialKey::F4},
    {0x3F, pc::SpecialKey::F5},     {0x40, pc::SpecialKey::F6},
    {0x41, pc::SpecialKey::F7},     {0x42, pc::SpecialKey::F8},
    {0x43, pc::SpecialKey::F9},     {0x44, pc::SpecialKey::F10},
    {0x57, pc::SpecialKey::F11},    {0x58, pc::SpecialKey::F12},
    {0x47, pc::SpecialKey::Home},   {0x48, pc::SpecialKey::Up},
    {0x49, pc::SpecialKey::PageUp}, {0x4B, pc::SpecialKey::Left},
    {0x4D, pc::SpecialKey::Right},  {0x4F, pc::SpecialKey::End},
    {0x50, pc::SpecialKey::Down},   {0x51, pc::SpecialKey::PageDown},
    {0x52, pc::SpecialKey::Insert}, {0x53, pc::SpecialKey::Delete},
};

bool special_for(uint8_t scan, pc::SpecialKey& key) {
  for (const SpecialScan& s : special_scans) {
    if (s.scan == scan) {
      key = s.key;
      return true;
    }
  }
  return false;
}

// The ASCII byte a key types in its own control form: Esc, Backspace, Tab
// and Enter, whatever the layout.
int control_byte(uint8_t scan) {
  switch (scan) {
    case scan_escape:
      return 27;
    case scan_backspace:
      return 8;
    case scan_tab:
      return 9;
    case scan_enter:
      return 13;
    default:
      return -1;
  }
}

}  // namespace

bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press) {
  const bool extended = (scan & extended_scan) == extended_scan;
  const auto base = static_cast<uint8_t>(scan);
  const pc::Modifiers held{(modifiers & modifier_shift) != 0, (modifiers & modifier_alt) != 0,
                           (modifiers & modifier_ctrl) != 0};
  pc::SpecialKey special{};
  if ((code_point == 0 || extended) && special_for(base, special)) {
    press = pc::special_key(special, held);
    return true;
  }
  if (const int control = control_byte(base); control >= 0) {
    if (held.alt) {
      press = pc::alt_key_for_byte(static_cast<uint8_t>(control));
    } else if (held.ctrl && control == 13) {
      press = pc::key_for_byte(10);
    } else if (held.ctrl && control == 8) {
      press = console::KeyPress{127, scan_backspace};
    } else if (held.shift && control == 9) {
      press = console::KeyPress{0, scan_tab};
    } else {
      press = pc::key_for_byte(static_cast<uint8_t>(control));
    }
    return true;
  }
  if (code_point == 0) return false;
  if (code_point < 128 && (held.ctrl || held.alt)) {
    uint8_t byte = static_cast<uint8_t>(code_point);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
    if (held.alt) {
      press = pc::alt_key_for_byte(byte);
      return true;
    }
    if (byte >= 'a' && byte <= 'z') {
      press = pc::key_for_byte(static_cast<uint8_t>(byte - 'a' + 1));
      return true;
    }
  }
  const int code = pc::code_for_code_point(static_cast<char32_t>(code_point));
  press = console::KeyPress{code < 0 ? stand_in_character : static_cast<uint8_t>(code), base};
  return true;
}

}  // namespace web
