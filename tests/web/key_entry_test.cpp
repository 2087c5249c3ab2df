// The page's keys as PC key presses: each row is one key as the page reports
// it (scan code, modifiers, the character typed) and the press a PC gives.
#include "platform/web/key_entry.hpp"

#include <gtest/gtest.h>

namespace {

using web::extended_scan;
using web::modifier_alt;
using web::modifier_ctrl;
using web::modifier_shift;

struct KeyCase {
  const char* name;
  uint32_t scan;
  uint32_t modifiers;
  uint32_t code_point;
  uint8_t character;
  uint8_t key;
};

constexpr uint32_t caps_lock = web::modifier_caps_lock;
constexpr uint32_t num_lock = web::modifier_num_lock;

// The US-layout presses come from the shared set-1 table, which has its own
// tests; these rows check what the page adds: the extended flag, the lock
// bits, and the user's layout deciding the character.
constexpr KeyCase key_cases[] = {
    {"letter", 0x1E, 0, 'a', 'a', 0x1E},
    {"Caps Lock letter", 0x1E, caps_lock, 'A', 'A', 0x1E},
    {"Esc", 0x01, 0, 0, 27, 0x01},
    {"keypad Enter", extended_scan | 0x1C, 0, 0, 13, 224},
    {"F12", 0x58, 0, 0, 0, 134},
    {"grey Up", extended_scan | 0x48, 0, 0, 224, 72},
    {"keypad Up, Num Lock off", 0x48, 0, 0, 0, 72},
    {"keypad 8, Num Lock on", 0x48, num_lock, '8', '8', 0x48},
    {"Alt+X", 0x2D, modifier_alt, 'x', 0, 45},
    {"Alt+1", 0x02, modifier_alt, '1', 0, 120},
    {"Alt+0", 0x0B, modifier_alt, '0', 0, 129},
    // The page reports AltGr without Ctrl and Alt: the key types the
    // layout's character.
    {"AltGr+7 on a German layout", 0x08, 0, '{', '{', 0x08},
    {"AltGr++ on a German layout", 0x1B, 0, '~', '~', 0x1B},
    {"Ctrl+C", 0x2E, modifier_ctrl, 'c', 3, 0x2E},
    {"Ctrl+A on a layout with A where US has Q", 0x10, modifier_ctrl, 'a', 1, 0x10},
    {"a layout's letter on a US letter key (AZERTY a)", 0x10, 0, 'a', 'a', 0x10},
    {"a layout's accented letter (e acute)", 0x03, 0, 0xE9, 0x82, 0x03},
    {"German sharp s", 0x0C, 0, 0xDF, 0xE1, 0x0C},
    {"euro sign, which code page 437 lacks", 0x12, 0, 0x20AC, '?', 0x12},
    {"a character beyond the basic plane", 0x12, 0, 0x1F600, '?', 0x12},
};

TEST(WebKeyEntry, KeysGiveThePressesOfAPc) {
  for (const KeyCase& c : key_cases) {
    console::KeyPress press;
    ASSERT_TRUE(web::key_press_for(c.scan, c.modifiers, c.code_point, press)) << c.name;
    EXPECT_EQ(press.character, c.character) << c.name;
    EXPECT_EQ(press.key, c.key) << c.name;
  }
}

TEST(WebKeyEntry, ModifierAndLockKeysAloneGiveNoPress) {
  for (const uint32_t scan : {0x2Au, 0x1Du, 0x38u, 0x3Au, 0x45u, extended_scan | 0x1D}) {
    console::KeyPress press;
    EXPECT_FALSE(web::key_press_for(scan, 0, 0, press)) << "scan " << scan;
  }
}

}  // namespace
