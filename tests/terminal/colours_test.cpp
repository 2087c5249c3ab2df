#include "platform/terminal/colours.hpp"

#include <gtest/gtest.h>

#include "platform/terminal/capabilities.hpp"

namespace {

using terminal::ColourDepth;
using terminal::Rgb;

TEST(Colours, EgaSchemeGivesThePcColours) {
  struct Case {
    uint8_t colour = 0;
    Rgb rgb;
  };
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, 0xAA}}, Case{7, {0xAA, 0xAA, 0xAA}},
                        Case{20, {0xAA, 0x55, 0}}, Case{56, {0x55, 0x55, 0x55}},
                        Case{57, {0x55, 0x55, 0xFF}}, Case{63, {0xFF, 0xFF, 0xFF}}}) {
    EXPECT_EQ(terminal::ega_rgb(c.colour), c.rgb) << int{c.colour};
    EXPECT_EQ(terminal::ega_colour_for_rgb(c.rgb), c.colour);
  }
}

TEST(Colours, NearestColourAtEachDepth) {
  struct Case {
    uint8_t colour;
    uint32_t direct, indexed256, indexed16;
  };
  for (const Case& c :
       {Case{0, 0x000000, 16, 0}, Case{1, 0x0000AA, 19, 4}, Case{7, 0xAAAAAA, 248, 7},
        Case{20, 0xAA5500, 130, 3}, Case{56, 0x555555, 240, 8}, Case{63, 0xFFFFFF, 231, 15}}) {
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Direct, c.colour), c.direct) << int{c.colour};
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Indexed256, c.colour), c.indexed256)
        << int{c.colour};
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Indexed16, c.colour), c.indexed16)
        << int{c.colour};
  }
}

TEST(Colours, SgrParameters) {
  struct Case {
    ColourDepth depth;
    uint32_t value;
    bool background;
    const char* text;
  };
  for (const Case& c : {Case{ColourDepth::Direct, 0x0000AA, true, "48;2;0;0;170"},
                        Case{ColourDepth::Indexed256, 19, false, "38;5;19"},
                        Case{ColourDepth::Indexed16, 4, true, "44"},
                        Case{ColourDepth::Indexed16, 15, false, "97"}}) {
    std::string out;
    terminal::append_colour_parameters(out, c.depth, c.value, c.background);
    EXPECT_EQ(out, c.text);
  }
}

TEST(Capabilities, FromTerminfoAndColorterm) {
  using terminal::TerminfoFacts;
  struct Case {
    std::optional<TerminfoFacts> facts;
    const char* colorterm = nullptr;
    ColourDepth depth = ColourDepth::None;
  };
  for (const Case& c : {
           Case{TerminfoFacts{256, true}, "truecolor", ColourDepth::Direct},
           Case{TerminfoFacts{8, true}, "24bit", ColourDepth::Direct},
           Case{TerminfoFacts{256, true}, "", ColourDepth::Indexed256},
           Case{TerminfoFacts{8, false}, "", ColourDepth::Indexed16},
           Case{TerminfoFacts{-1, false}, "truecolor",
                ColourDepth::None},  // vt220 inside a colour terminal
           Case{std::nullopt, "truecolor", ColourDepth::Direct},
           Case{std::nullopt, "", ColourDepth::None},
       }) {
    EXPECT_EQ(terminal::choose_capabilities(c.facts, c.colorterm, true).depth, c.depth)
        << c.colorterm;
  }
}

TEST(Capabilities, TerminfoEntriesOfThisSystem) {
  const auto vt220 = terminal::read_terminfo("vt220");
  ASSERT_TRUE(vt220.has_value());
  EXPECT_LT(vt220->colours, 8);
  const auto xterm = terminal::read_terminfo("xterm-256color");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(xterm->colours, 256);
  EXPECT_TRUE(xterm->erase_uses_background);
  EXPECT_FALSE(terminal::read_terminfo("no-such-terminal-type").has_value());
}

}  // namespace
