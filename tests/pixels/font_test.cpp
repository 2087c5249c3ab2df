#include "platform/pixels/font.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

using Rows = std::array<uint8_t, 16>;

Rows rows_of(uint8_t code) {
  Rows rows{};
  const uint8_t* g = pixels::glyph(code);
  for (int r = 0; r < 16; ++r) rows[r] = g[r];
  return rows;
}

TEST(Font, EveryCodeButTheBlanksHasAVisibleGlyphOfItsOwn) {
  std::set<Rows> seen;
  for (int code = 0; code < 256; ++code) {
    const Rows rows = rows_of(static_cast<uint8_t>(code));
    const bool blank = rows == Rows{};
    const bool blank_code = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(blank, blank_code) << code;
    if (!blank) seen.insert(rows);
  }
  // No glyph stands in for another (a single line for a double one, say).
  EXPECT_EQ(seen.size(), 253U);
}

TEST(Font, GlyphsHaveTheirExpectedRows) {
  struct Case {
    uint8_t code;
    Rows rows;
  };
  const Case cases[] = {
      {16,  // the right-pointing triangle, drawn here
       {0x00, 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00,
        0x00}},
      {17,  // and its mirror image
       {0x00, 0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00,
        0x00}},
      {'A',
       {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
        0x00}},
      {219,  // full block
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
      {220,  // lower half block, which only the second font has
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
      {176,  // light shade
       {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
        0x44}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_of(c.code), c.rows) << int{c.code};
}

}  // namespace
