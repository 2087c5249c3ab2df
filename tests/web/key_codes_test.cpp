// The page's keys by their event names: each gives a PC key press, under one
// name and one scan code.
#include "platform/web/key_codes.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/web/key_entry.hpp"

namespace {

TEST(WebKeyCodes, EachKeyHasOneNameAndOneScanCodeAndGivesAPress) {
  std::set<std::string> names;
  std::set<uint32_t> scans;
  for (size_t i = 0; i < web::key_code_count; ++i) {
    const web::KeyCode& key = web::key_codes[i];
    EXPECT_TRUE(names.insert(key.name).second) << key.name << " twice";
    EXPECT_TRUE(scans.insert(key.scan).second) << key.name << "'s scan code twice";
    // The 102-key board's extra key is unknown to the US table: it types
    // what the layout puts there.
    const uint32_t typed = std::string(key.name) == "IntlBackslash" ? '<' : 0;
    console::KeyPress press;
    EXPECT_TRUE(web::key_press_for(key.scan, 0, typed, press)) << key.name << " gives nothing";
  }
  // The corners of the letter rows, where a layout's letters go by place.
  for (const auto& [name, scan] : {std::pair<std::string, uint32_t>{"KeyQ", 0x10},
                                   {"KeyA", 0x1E},
                                   {"KeyZ", 0x2C},
                                   {"KeyM", 0x32},
                                   {"IntlBackslash", 0x56},
                                   {"NumpadEnter", 0xE01C}}) {
    bool found = false;
    for (size_t i = 0; i < web::key_code_count; ++i) {
      if (web::key_codes[i].name == name) {
        found = true;
        EXPECT_EQ(web::key_codes[i].scan, scan) << name;
      }
    }
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace
