// The 64 display colours' RGB, both ways.
#include "platform/pc/display_colours.hpp"

#include <gtest/gtest.h>

namespace {

using pc::Rgb;

TEST(Colours, EgaSchemeGivesThePcColours) {
  struct Case {
    uint8_t colour = 0;
    Rgb rgb;
  };
  // Bits 0-2 add 0xAA to blue, green and red, and bits 3-5 add 0x55 in the same order: 20 is 4 +
  // 16, so red 0xAA with green 0x55.
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, 0xAA}}, Case{7, {0xAA, 0xAA, 0xAA}},
                        Case{20, {0xAA, 0x55, 0}}, Case{56, {0x55, 0x55, 0x55}},
                        Case{57, {0x55, 0x55, 0xFF}}, Case{63, {0xFF, 0xFF, 0xFF}}}) {
    EXPECT_EQ(pc::ega_rgb(c.colour), c.rgb) << int{c.colour};
    EXPECT_EQ(pc::ega_colour_for_rgb(c.rgb), c.colour);
  }
}

}  // namespace
