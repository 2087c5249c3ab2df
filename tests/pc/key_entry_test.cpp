// A key going down where the system applies the user's layout, to the press
// a PC with that layout's keyboard driver gives: the character follows the
// layout, the key code is the physical key's.
#include "platform/pc/key_entry.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/pc/held_keys.hpp"

namespace pc_test {
namespace {

using console::KeyPress;
using pc::KeyDown;
using pc::LockKeys;
using pc::Modifiers;

constexpr KeyPress no_press{0, 0};

KeyDown key(uint8_t scan, char32_t character, Modifiers held = none, LockKeys locks = no_locks) {
  return KeyDown{scan, false, character, held, locks};
}
KeyDown extended(uint8_t scan, char32_t character, Modifiers held = none) {
  return KeyDown{scan, true, character, held, no_locks};
}

TEST(KeyEntry, KeysGiveThePressesOfAPcWithTheUsersLayout) {
  struct Case {
    const char* name = nullptr;
    KeyDown key;
    KeyPress want;  // no_press: the key gives none
  };
  const Case cases[] = {
      // Ctrl with a letter: the layout's letter, the physical key's code.
      {"US Ctrl+A", key(0x1E, 'a', ctrl), {1, 0x1E}},
      {"AZERTY Ctrl+A, the key US calls Q", key(0x10, 'a', ctrl), {1, 0x10}},
      {"AZERTY Ctrl+Q, the key US calls A", key(0x1E, 'q', ctrl), {17, 0x1E}},
      {"AZERTY Ctrl+M, the key US calls ;", key(0x27, 'm', ctrl), {13, 0x27}},
      {"QWERTZ Ctrl+Z, the key US calls Y", key(0x15, 'z', ctrl), {26, 0x15}},
      {"QWERTZ Ctrl+Shift+Y", key(0x2C, 'Y', ctrl_shift), {25, 0x2C}},
      // Ctrl with a key whose control character is its own.
      {"Ctrl+Enter", key(0x1C, 'j', ctrl), {10, 0x1C}},
      {"Ctrl+keypad Enter", extended(0x1C, 'j', ctrl), {10, 224}},
      {"Ctrl+Tab", key(0x0F, 'i', ctrl), {0, 148}},
      {"Ctrl+[", key(0x1A, '[', ctrl), {27, 0x1A}},
      {"Ctrl+2", key(0x03, '2', ctrl), {0, 3}},
      {"AZERTY Ctrl+e acute: the key's own Ctrl+2", key(0x03, 0xE9, ctrl), {0, 3}},
      {"Ctrl+1: no control character", key(0x02, '1', ctrl), no_press},
      // Typed without Ctrl or Alt: the layout's character.
      {"AZERTY a", key(0x10, 'a'), {'a', 0x10}},
      {"AZERTY Shift+A", key(0x10, 'A', shift), {'A', 0x10}},
      {"Caps Lock letter", key(0x1E, 'A', none, caps), {'A', 0x1E}},
      {"AZERTY e acute", key(0x03, 0xE9), {0x82, 0x03}},
      {"German sharp s", key(0x0C, 0xDF), {0xE1, 0x0C}},
      {"AltGr+7 on a German layout", key(0x08, '{'), {'{', 0x08}},
      {"the 102-key board's extra key", key(0x56, '<'), {'<', 0x56}},
      {"keypad 8, Num Lock on", key(0x48, '8', none, num), {'8', 0x48}},
      {"keypad /", extended(0x35, '/'), {'/', 224}},
      {"space", key(0x39, ' '), {' ', 0x39}},
      {"euro sign, which code page 437 lacks", key(0x12, 0x20AC), {'?', 0x12}},
      {"beyond the basic plane", key(0x12, 0x1F600), {'?', 0x12}},
      // The shared table's: by the physical key, whatever the layout types.
      {"AZERTY Alt+A", key(0x10, 'a', alt), {0, 0x10}},
      {"Ctrl+Alt+A: Alt's press, no control character", key(0x1E, 'a', ctrl_alt), {0, 0x1E}},
      {"Backspace where the system types DEL", key(0x0E, 127), {8, 0x0E}},
      {"keypad Delete where the system types DEL", key(0x53, 127), {0, 83}},
      {"Alt+1", key(0x02, '1', alt), {0, 120}},
      {"Esc", key(0x01, 0), {27, 0x01}},
      {"Backspace", key(0x0E, 8), {8, 0x0E}},
      {"keypad Enter", extended(0x1C, 13), {13, 224}},
      {"F12", key(0x58, 0), {0, 134}},
      {"grey Up", extended(0x48, 0), {224, 72}},
      {"keypad Up, Num Lock off", key(0x48, 0), {0, 72}},
      {"Shift alone", key(0x2A, 0, shift), no_press},
      {"right Ctrl alone", extended(0x1D, 0, ctrl), no_press},
      {"Caps Lock", key(0x3A, 0), no_press},
  };
  for (const Case& c : cases) {
    KeyPress press{0xFF, 0xFF};
    const bool gives = pc::key_press_for(c.key, press);
    EXPECT_EQ(gives, c.want.character != 0 || c.want.key != 0) << c.name;
    if (gives) {
      EXPECT_EQ(text(press), text(c.want)) << c.name;
    }
  }
}

}  // namespace
}  // namespace pc_test
