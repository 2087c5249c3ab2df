// The PC's character set against Unicode, both ways.
#include "platform/pc/cp437.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Glyphs, EveryGlyphMapsBackToItsCode) {
  // Code 0 stays out of the round trip. The counter is an int because a uint8_t would wrap from
  // 255 to 0 and never end the loop.
  for (int code = 1; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    EXPECT_EQ(pc::code_for_code_point(pc::glyph_code_point(byte)), code) << code;
  }
  EXPECT_EQ(pc::code_for_code_point(U'\u00E9'), 130);  // é
  EXPECT_EQ(pc::code_for_code_point(U'\u20AC'), -1);   // no PC glyph
  // Code 7 does have a glyph, but under another code point, which the loop above maps back.
  EXPECT_EQ(pc::code_for_code_point(U'\x07'), -1);     // never a control code
}

// Two codes with swapped glyphs would still survive the round trip, so these pairs are fixed.
TEST(Glyphs, CodesShowTheirOwnGlyphs) {
  struct Case {
    uint8_t code;
    char32_t code_point;
  };
  const Case cases[] = {
      {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xA4, U'\u00F1'},
      {0xA5, U'\u00D1'}, {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::glyph_code_point(c.code), c.code_point) << int{c.code};
  }
}

}  // namespace
