// What the window's key messages become as PC key presses.
#include "platform/windows/key_translation.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.hpp"

namespace win {
namespace {

// One row of the table. `character` and `key` are compared when `gives_a_press` is true; rows
// without a press fill them with zeros.
struct TranslationCase {
  const char* name;
  KeyMessage message;
  bool gives_a_press;
  uint8_t character, key;
};
void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

KeyMessage typed(uint8_t scan_code, uint16_t character) {
  KeyMessage message;
  message.scan_code = scan_code;
  message.character = character;
  return message;
}
KeyMessage with_alt_gr(KeyMessage message) {
  message.ctrl = message.alt = true;
  return message;
}
KeyMessage with_alt(KeyMessage message) {
  message.alt = true;
  return message;
}
KeyMessage with_ctrl(KeyMessage message) {
  message.ctrl = true;
  return message;
}
KeyMessage extended(KeyMessage message) {
  message.extended = true;
  return message;
}
KeyMessage dead(KeyMessage message) {
  message.dead = true;
  return message;
}

class KeyTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(KeyTranslation, GivesThePressAPcKeyboardDriverGives) {
  const TranslationCase& c = GetParam();
  console::KeyPress press;
  // A wrong answer stops the test here, so `press` is not compared after an unexpected refusal.
  ASSERT_EQ(key_press_for(c.message, press), c.gives_a_press);
  if (!c.gives_a_press) return;
  // The PC's character code, not the message's: 0xE4 on key 0x28 must arrive as 0x84.
  EXPECT_EQ(press.character, c.character);
  // Usually the scan code unchanged, but Alt turns F10's 0x44 into 0x71.
  EXPECT_EQ(press.key, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, KeyTranslation,
    testing::Values(
        // A German layout's AltGr: the character it types, with its key's own code.
        TranslationCase{"alt_gr_7_types_a_brace", with_alt_gr(typed(0x08, '{')), true, '{', 0x08},
        TranslationCase{"alt_gr_plus_types_a_tilde", with_alt_gr(typed(0x1B, '~')), true, '~',
                        0x1B},
        TranslationCase{"a_letter_of_another_layout", typed(0x28, 0xE4), true, 0x84, 0x28},
        // Ctrl with a letter types its control character: the layout's A is
        // the key US calls Q on a French layout.
        TranslationCase{"french_ctrl_a", with_ctrl(typed(0x10, 1)), true, 1, 0x10},
        TranslationCase{"ctrl_keypad_enter", with_ctrl(extended(typed(0x1C, 10))), true, 10, 224},
        // Alt with a letter is the Alt code, whatever the layout types.
        TranslationCase{"alt_x", with_alt(typed(0x2D, 'x')), true, 0, 0x2D},
        // DEL is no character AltGr types: Ctrl+Alt+Backspace stays the Alt key.
        TranslationCase{"ctrl_alt_backspace", with_alt_gr(typed(0x0E, 127)), true, 0, 0x0E},
        TranslationCase{"f10", typed(0x44, 0), true, 0, 0x44},
        TranslationCase{"alt_f10", with_alt(typed(0x44, 0)), true, 0, 0x71},
        TranslationCase{"a_dead_key", dead(typed(0x0D, 0)), false, 0, 0},
        TranslationCase{"shift_alone", typed(0x2A, 0), false, 0, 0}),
    support::CaseName());

}  // namespace
}  // namespace win
