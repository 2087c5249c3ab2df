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

constexpr KeyCase key_cases[] = {
    {"letter", 0x1E, 0, 'a', 'a', 0x1E},
    {"shifted letter", 0x1E, modifier_shift, 'A', 'A', 0x1E},
    {"digit", 0x02, 0, '1', '1', 0x02},
    {"space", 0x39, 0, ' ', ' ', 0x39},
    {"Esc", 0x01, 0, 0, 27, 0x01},
    {"Enter", 0x1C, 0, 0, 13, 0x1C},
    {"keypad Enter", extended_scan | 0x1C, 0, 0, 13, 0x1C},
    {"Ctrl+Enter", 0x1C, modifier_ctrl, 0, 10, 0x1C},
    {"Backspace", 0x0E, 0, 0, 8, 0x0E},
    {"Ctrl+Backspace", 0x0E, modifier_ctrl, 0, 127, 0x0E},
    {"Tab", 0x0F, 0, 0, 9, 0x0F},
    {"Shift+Tab", 0x0F, modifier_shift, 0, 0, 0x0F},
    {"Ctrl+C", 0x2E, modifier_ctrl, 'c', 3, 0x2E},
    {"Ctrl+Shift+Z", 0x2C, modifier_ctrl | modifier_shift, 'Z', 26, 0x2C},
    {"Alt+X", 0x2D, modifier_alt, 'x', 0, 45},
    {"Alt+1", 0x02, modifier_alt, '1', 0, 120},
    {"Alt+Enter", 0x1C, modifier_alt, 0, 0, 28},
    {"F1", 0x3B, 0, 0, 0, 59},
    {"F12", 0x58, 0, 0, 0, 134},
    {"Shift+F1", 0x3B, modifier_shift, 0, 0, 84},
    {"Ctrl+F1", 0x3B, modifier_ctrl, 0, 0, 94},
    {"Alt+F1", 0x3B, modifier_alt, 0, 0, 104},
    {"grey Up", extended_scan | 0x48, 0, 0, 0, 72},
    {"Ctrl+grey Left", extended_scan | 0x4B, modifier_ctrl, 0, 0, 115},
    {"grey Delete", extended_scan | 0x53, 0, 0, 0, 83},
    {"keypad Home, Num Lock off", 0x47, 0, 0, 0, 71},
    {"keypad 7, Num Lock on", 0x47, 0, '7', '7', 0x47},
    {"e acute of another layout", 0x03, 0, 0xE9, 0x82, 0x03},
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

TEST(WebKeyEntry, AKeyTypingNothingGivesNoPress) {
  console::KeyPress press;
  EXPECT_FALSE(web::key_press_for(0x1A, 0, 0, press));  // a dead key
}

}  // namespace
