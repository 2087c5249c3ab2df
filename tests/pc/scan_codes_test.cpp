// PC make codes with the modifiers held, to the key presses a BIOS gives.
#include "platform/pc/scan_codes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc_keys.hpp"
#include "tests/pc/held_keys.hpp"

namespace pc_test {
namespace {

using console::KeyPress;
using pc::key_for_scan_code;
using pc::LockKeys;
using pc::Modifiers;

// The modifiers and lock keys held are arguments of the call, not the effect of earlier rows, so a
// row can be added or moved alone. The modifier keys have rows too, and must give no press even
// while their own modifier is held.
TEST(ScanCodes, KeysGiveTheBiosCharacterAndKeyCodes) {
  struct Case {
    const char* name = nullptr;
    uint8_t scan = 0;
    // The scan code alone does not name a key: 0x48 is keypad Up, {0, 72}, without this flag and
    // grey Up, {224, 72}, with it.
    bool extended = false;
    Modifiers held;
    LockKeys locks;
    // {0, 0} means that the key types nothing. A zero character with a nonzero key is a real
    // press, such as {0, 3} for Ctrl+2.
    KeyPress want;
  };
  // Shift and a lock cancel out, each lock on its own keys: Caps Lock turns a into A and Shift+a
  // back into a but leaves 1 alone, and Shift under Num Lock makes keypad 8 Up again, {0, 72}.
  // Ctrl keeps the low five bits of a letter's code: c is 0x63, which gives 3. Alt on the digit
  // row gives the scan code plus 118: key 1 gives 2 + 118 = 120. Ctrl+Alt differs by key: x
  // follows Alt, {0, 45}, while grey Home follows Ctrl, {224, 119}.
  const Case cases[] = {
      {"a", 0x1E, false, none, no_locks, {'a', 0x1E}},
      {"Shift+a", 0x1E, false, shift, no_locks, {'A', 0x1E}},
      {"a with Caps Lock", 0x1E, false, none, caps, {'A', 0x1E}},
      {"Shift+a with Caps Lock", 0x1E, false, shift, caps, {'a', 0x1E}},
      {"1 with Caps Lock", 0x02, false, none, caps, {'1', 0x02}},
      {"Shift+1", 0x02, false, shift, no_locks, {'!', 0x02}},
      {"Shift+quote", 0x28, false, shift, no_locks, {'"', 0x28}},
      {"Ctrl+c", 0x2E, false, ctrl, no_locks, {3, 0x2E}},
      {"Ctrl+Shift+z", 0x2C, false, ctrl_shift, no_locks, {26, 0x2C}},
      {"Ctrl+[", 0x1A, false, ctrl, no_locks, {27, 0x1A}},
      {"Ctrl+2", 0x03, false, ctrl, no_locks, {0, 3}},
      {"Ctrl+6", 0x07, false, ctrl, no_locks, {30, 0x07}},
      {"Ctrl+1 types nothing", 0x02, false, ctrl, no_locks, {0, 0}},
      {"Alt+x", 0x2D, false, alt, no_locks, {0, 45}},
      {"Ctrl+Alt+x is Alt+x", 0x2D, false, ctrl_alt, no_locks, {0, 45}},
      {"Alt+1", 0x02, false, alt, no_locks, {0, 120}},
      {"Alt+=", 0x0D, false, alt, no_locks, {0, 131}},
      {"Alt+0", 0x0B, false, alt, no_locks, {0, 129}},
      {"Esc", 0x01, false, none, no_locks, {27, 1}},
      {"Alt+Esc", 0x01, false, alt, no_locks, {0, 1}},
      {"Backspace", 0x0E, false, none, no_locks, {8, 14}},
      {"Ctrl+Backspace", 0x0E, false, ctrl, no_locks, {127, 14}},
      {"Tab", 0x0F, false, none, no_locks, {9, 15}},
      {"Shift+Tab", 0x0F, false, shift, no_locks, {0, 15}},
      {"Alt+Tab", 0x0F, false, alt, no_locks, {0, 165}},
      {"Enter", 0x1C, false, none, no_locks, {13, 28}},
      {"Ctrl+Enter", 0x1C, false, ctrl, no_locks, {10, 28}},
      {"Alt+Enter", 0x1C, false, alt, no_locks, {0, 28}},
      {"keypad Enter", 0x1C, true, none, no_locks, {13, 224}},
      {"Space", 0x39, false, none, no_locks, {' ', 57}},
      {"Alt+Space", 0x39, false, alt, no_locks, {' ', 57}},
      {"F1", 0x3B, false, none, no_locks, {0, 59}},
      {"F10", 0x44, false, none, no_locks, {0, 68}},
      {"Shift+F1", 0x3B, false, shift, no_locks, {0, 84}},
      {"Ctrl+F1", 0x3B, false, ctrl, no_locks, {0, 94}},
      {"Alt+F4", 0x3E, false, alt, no_locks, {0, 107}},
      {"F11", 0x57, false, none, no_locks, {0, 133}},
      {"Alt+F12", 0x58, false, alt, no_locks, {0, 140}},
      {"keypad Up", 0x48, false, none, no_locks, {0, 72}},
      {"keypad 8 with Num Lock", 0x48, false, none, num, {'8', 0x48}},
      {"Shift+keypad 8 with Num Lock", 0x48, false, shift, num, {0, 72}},
      {"Shift+keypad 8", 0x48, false, shift, no_locks, {'8', 0x48}},
      {"keypad . with Num Lock", 0x53, false, none, num, {'.', 0x53}},
      {"Ctrl+keypad Left", 0x4B, false, ctrl, no_locks, {0, 115}},
      {"keypad 5", 0x4C, false, none, no_locks, {0, 0x4C}},
      {"Alt+keypad 7 types nothing yet", 0x47, false, alt, num, {0, 0}},
      {"keypad *", 0x37, false, none, no_locks, {'*', 0x37}},
      {"keypad - with Num Lock", 0x4A, false, none, num, {'-', 0x4A}},
      {"Ctrl+keypad +", 0x4E, false, ctrl, no_locks, {0, 144}},
      {"keypad /", 0x35, true, none, no_locks, {'/', 224}},
      {"grey Up", 0x48, true, none, no_locks, {224, 72}},
      {"grey Up with Num Lock", 0x48, true, shift, num, {224, 72}},
      {"Ctrl+grey Up", 0x48, true, ctrl, no_locks, {224, 141}},
      {"Alt+grey Up", 0x48, true, alt, no_locks, {0, 152}},
      {"Ctrl+Alt+grey Home is Ctrl+grey Home", 0x47, true, ctrl_alt, no_locks, {224, 119}},
      {"grey Delete", 0x53, true, none, no_locks, {224, 83}},
      {"Ctrl+grey PgUp", 0x49, true, ctrl, no_locks, {224, 132}},
      {"Ctrl+Print Screen", 0x37, true, ctrl, no_locks, {0, 114}},
      {"Print Screen", 0x37, true, none, no_locks, {0, 0}},
      {"left Shift", 0x2A, false, shift, no_locks, {0, 0}},
      {"right Shift", 0x36, false, shift, no_locks, {0, 0}},
      {"left Ctrl", 0x1D, false, ctrl, no_locks, {0, 0}},
      {"right Ctrl", 0x1D, true, ctrl, no_locks, {0, 0}},
      {"left Alt", 0x38, false, alt, no_locks, {0, 0}},
      {"right Alt", 0x38, true, alt, no_locks, {0, 0}},
      {"Caps Lock", 0x3A, false, none, no_locks, {0, 0}},
      {"Num Lock", 0x45, false, none, no_locks, {0, 0}},
      {"Scroll Lock", 0x46, false, none, no_locks, {0, 0}},
      {"the Windows key", 0x5B, true, none, no_locks, {0, 0}},
      {"a code no key sends", 0x7F, false, none, no_locks, {0, 0}},
  };
  for (const Case& c : cases) {
    const KeyPress got = key_for_scan_code(c.scan, c.extended, c.held, c.locks);
    // Both presses are compared as text so that a failure prints character and key as numbers.
    EXPECT_EQ(text(got), text(c.want)) << c.name;
  }
}

// key_for_byte and key_for_scan_code must agree: the key code the first gives for a character is
// fed to the second as a scan code, and the same character has to come out.
TEST(ScanCodes, EveryAsciiCharacterComesBackFromTheKeyThatTypesIt) {
  // The 47 characters that need Shift on a US keyboard; the other 48 printable ones, space
  // included, must come from the bare key.
  const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int b = ' '; b < 127; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const uint8_t scan = pc::key_for_byte(byte).key;
    const Modifiers held = shifted.find(static_cast<char>(b)) != std::string::npos ? shift : none;
    // For 'A' the key is 0x1E and Shift is held, so the press must be {65, 0x1E}. Without Shift
    // the same key would give 'a'.
    EXPECT_EQ(text(key_for_scan_code(scan, false, held, no_locks)), text({byte, scan}))
        << static_cast<char>(b);
  }
}

// These characters arrive without a physical key, so each press carries no_key_code and the
// character alone has to identify it.
TEST(ScanCodes, TypedCharactersTakeTheirCodePageCodeOrTheStandIn) {
  struct Case {
    char32_t code_point = 0;
    uint8_t want = 0;
  };
  // Sharp s passes as 225 although 224 beside it is replaced, so single codes are refused here,
  // not the whole range from 224 up.
  const Case cases[] = {
      {U'a', 'a'},      {U'\u00E9', 130},  // é
      {U'\u00DF', 225},                    // ß
      {U'\u0416', '?'},                    // a Cyrillic letter: no code
      {U'\u20AC', '?'},                    // the euro sign
      {U'\u03B1', '?'},                    // alpha, 224, would read as a grey key's mark
      {U'\u2261', '?'},                    // the triple bar, 240, likewise
      {U'\x08', '?'},   {U'\x7F', '?'},    // control characters
  };
  for (const Case& c : cases) {
    const KeyPress got = pc::key_for_character(c.code_point);
    // The cast makes the failure message show the code point as a number; C++20 streams of char
    // accept no char32_t.
    EXPECT_EQ(text(got), text({c.want, pc::no_key_code})) << static_cast<uint32_t>(c.code_point);
  }
}

}  // namespace
}  // namespace pc_test
