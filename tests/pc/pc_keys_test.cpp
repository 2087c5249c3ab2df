// The extended codes of the function, cursor and editing keys with each
// modifier, as a PC keyboard gives them.
#include "platform/pc/pc_keys.hpp"

#include <gtest/gtest.h>

namespace {

using pc::SpecialKey;

struct SpecialKeyCase {
  SpecialKey key;
  // The expected key code under each modifier held alone. Shift has codes of its own only for the
  // function keys: F1 goes from 59 to 84, while Home stays 71.
  uint8_t plain, shift, ctrl, alt;
};

TEST(SpecialKeys, EachModifierGivesThePcsExtendedCode) {
  const SpecialKeyCase cases[] = {
      {SpecialKey::F1, 59, 84, 94, 104},      {SpecialKey::F10, 68, 93, 103, 113},
      {SpecialKey::F11, 133, 135, 137, 139},  {SpecialKey::F12, 134, 136, 138, 140},
      {SpecialKey::Home, 71, 71, 119, 151},   {SpecialKey::Up, 72, 72, 141, 152},
      {SpecialKey::PageUp, 73, 73, 132, 153}, {SpecialKey::Left, 75, 75, 115, 155},
      {SpecialKey::Right, 77, 77, 116, 157},  {SpecialKey::End, 79, 79, 117, 159},
      {SpecialKey::Down, 80, 80, 145, 160},   {SpecialKey::PageDown, 81, 81, 118, 161},
      {SpecialKey::Insert, 82, 82, 146, 162}, {SpecialKey::Delete, 83, 83, 147, 163},
  };
  for (const SpecialKeyCase& c : cases) {
    // The enumerator's number goes into the failure messages, since the rows carry no name.
    const int key = static_cast<int>(c.key);
    EXPECT_EQ(pc::special_key(c.key, {}).key, c.plain) << key;
    EXPECT_EQ(pc::special_key(c.key, {.shift = true}).key, c.shift) << key;
    EXPECT_EQ(pc::special_key(c.key, {.ctrl = true}).key, c.ctrl) << key;
    EXPECT_EQ(pc::special_key(c.key, {.alt = true}).key, c.alt) << key;
    // Ctrl wins over Alt, and Alt over Shift.
    EXPECT_EQ(pc::special_key(c.key, {true, true, true}).key, c.ctrl) << key;
    // For F1 this must give Alt's 104, not Shift's 84; with Ctrl held as well, the line before
    // expects 94.
    EXPECT_EQ(pc::special_key(c.key, {.shift = true, .alt = true}).key, c.alt) << key;
    // A zero character is what tells these codes from typed text: key 71 with character 0 is Home.
    EXPECT_EQ(pc::special_key(c.key, {}).character, 0) << key;
  }
}

}  // namespace
