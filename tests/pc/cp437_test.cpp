// The PC's character set against Unicode, both ways.
#include "platform/pc/cp437.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Glyphs, EveryGlyphMapsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    EXPECT_EQ(pc::code_for_code_point(pc::glyph_code_point(byte)), code) << code;
  }
  EXPECT_EQ(pc::code_for_code_point(U'\u00E9'), 130);  // é
  EXPECT_EQ(pc::code_for_code_point(U'\u20AC'), -1);   // no PC glyph
  EXPECT_EQ(pc::code_for_code_point(U'\x07'), -1);     // never a control code
}

}  // namespace
