/*
 * Checks how 6-bit EGA colours become RGB values, palette indexes and SGR parameters, and how a
 * terminal's capabilities follow from TERM, its terminfo entry and COLORTERM. The capability
 * choices are fed made-up terminfo facts from a helper, so they don't depend on the machine. The
 * last test reads the system's real terminfo database instead.
 */
#include "platform/terminal/colours.hpp"

#include <gtest/gtest.h>

#include "platform/terminal/capabilities.hpp"

namespace {

using terminal::ColourDepth;
using terminal::Rgb;

// Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 in the same order. Colour 20
// is 16 + 4: green gets 0x55 and red 0xAA, hence AA5500. The mapping must also work backwards.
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

// With 256 colours the nearest entry may be in the colour cube or on the grey ramp. Colour 1
// (0000AA) gives 19, cube blue 0xAF; colour 7 (AAAAAA) gives 248, since grey 0xA8 is closer than
// the cube's 0xAF. With 16 colours the order is ANSI's, where blue is 4 and not 1.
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

// Of the 16 colours, the first eight count from 30 (background 40) and the bright ones from 90:
// background 4 is 44, foreground 15 is 90 + 7 = 97.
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

// Passing -1 for `colours` stands for an entry that names none. Both screen sequences stay empty
// unless asked for.
terminal::TerminfoFacts facts(int colours, bool bce, bool alternate_screen = false) {
  terminal::TerminfoFacts f;
  f.colours = colours;
  f.erase_uses_background = bce;
  if (alternate_screen) {
    f.enter_alternate_screen = "\x1b[?1049h";
    f.leave_alternate_screen = "\x1b[?1049l";
  }
  return f;
}

// COLORTERM raises the depth even over an 8-colour entry or a missing one, but not over an entry
// without colours. Setting default colours depends on the terminal's name too: tmux-256color has
// the same facts as st and may not, and stterm must not pass for st merely because it begins
// alike.
TEST(Capabilities, FromTerminfoAndColorterm) {
  struct Case {
    const char* term = nullptr;
    std::optional<terminal::TerminfoFacts> facts;
    const char* colorterm = nullptr;
    ColourDepth depth = ColourDepth::None;
    bool sets_default_colours = false;
  };
  for (const Case& c : {
           Case{"xterm-256color", facts(256, true), "truecolor", ColourDepth::Direct, true},
           Case{"rxvt-unicode", facts(8, true), "24bit", ColourDepth::Direct, true},
           Case{"st", facts(256, true), "", ColourDepth::Indexed256, true},
           Case{"linux", facts(8, false), "", ColourDepth::Indexed16, false},
           Case{"tmux-256color", facts(256, true), "", ColourDepth::Indexed256, false},
           Case{"stterm", facts(8, true), "", ColourDepth::Indexed16, false},
           // vt220 inside a colour terminal: no colours, so none to set
           Case{"vt220", facts(-1, false), "truecolor", ColourDepth::None, false},
           Case{"xterm-mono", facts(-1, false), "", ColourDepth::None, false},
           Case{"no-such-type", std::nullopt, "truecolor", ColourDepth::Direct, false},
           Case{"no-such-type", std::nullopt, "", ColourDepth::None, false},
       }) {
    const terminal::Capabilities caps =
        terminal::choose_capabilities(c.term, c.facts, c.colorterm, true);
    EXPECT_EQ(caps.depth, c.depth) << c.term << " " << c.colorterm;
    EXPECT_EQ(caps.sets_default_colours, c.sets_default_colours) << c.term;
    EXPECT_FALSE(caps.plain) << c.term;
    // The line after the run names the cause only where colours are missing.
    EXPECT_EQ(caps.advice.empty(), c.depth != ColourDepth::None) << c.term;
  }
}

// TERM unset or dumb: no escape sequence at all, whatever else is known, and
// the note after the run says why there were no colours and what to set.
TEST(Capabilities, UnsetOrDumbTerminalIsPlainWithAdvice) {
  struct Case {
    const char* term;
    const char* named;
  };
  for (const Case& c : {Case{"", "TERM is not set"}, Case{"dumb", "TERM=dumb"}}) {
    // The facts and COLORTERM promise everything, so that only TERM can be what makes the terminal
    // plain.
    const terminal::Capabilities caps =
        terminal::choose_capabilities(c.term, facts(256, true, true), "truecolor", true);
    EXPECT_TRUE(caps.plain) << c.term;
    EXPECT_EQ(caps.depth, ColourDepth::None) << c.term;
    EXPECT_FALSE(caps.sets_default_colours) << c.term;
    EXPECT_TRUE(caps.enter_alternate_screen.empty()) << c.term;
    EXPECT_NE(caps.advice.find(c.named), std::string::npos) << caps.advice;
    EXPECT_NE(caps.advice.find("no colours"), std::string::npos) << caps.advice;
    EXPECT_NE(caps.advice.find("set TERM"), std::string::npos) << caps.advice;
    // The first newline is also the last byte, so there is just one. It is the 81st byte allowed
    // below, after 80 columns of text.
    EXPECT_EQ(caps.advice.find('\n'), caps.advice.size() - 1) << "one line";
    EXPECT_LE(caps.advice.size(), 81u) << "fits an 80-column terminal";
  }
}

// TERM comes from outside: the line shows its control and other bytes
// escaped, never as they are, and cuts a long value short to stay one line.
TEST(Capabilities, TheNoteShowsTermEscapedAndCutShort) {
  struct Case {
    std::string term;
    const char* shown;
  };
  // The limit counts the escaped text: 13 characters fit whole, while a longer value keeps at most
  // 10 and gets three dots. An escape is not split: two take 8 characters and a third would make
  // 12. The 0x9b literal is in two pieces because the hex escape would otherwise swallow the
  // digits 31.
  for (const Case& c : {
           Case{"vt220", "TERM=vt220 has"},
           Case{"thirteen-char", "TERM=thirteen-char has"},
           Case{"fourteen-chars", "TERM=fourteen-c... has"},
           Case{"a\x1b]2;owned\a", "TERM=a\\x1b]2;ow... has"},
           Case{"\x9b"
                "31m",
                "TERM=\\x9b31m has"},
           Case{"ab\x7f", "TERM=ab\\x7f has"},
           Case{std::string(10000, '\x1b'), "TERM=\\x1b\\x1b... has"},
       }) {
    const std::string advice =
        terminal::choose_capabilities(c.term, facts(-1, false), "", true).advice;
    EXPECT_NE(advice.find(c.shown), std::string::npos) << advice;
    EXPECT_LE(advice.size(), 81u) << advice;
    EXPECT_EQ(advice.find('\n'), advice.size() - 1) << "one line";
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is not, they fail the second.
    for (const char byte : advice.substr(0, advice.size() - 1)) {
      EXPECT_TRUE(byte >= ' ' && byte <= '~') << static_cast<int>(byte);
    }
  }
}

// The alternate screen is used only where the entry can both enter and
// leave it.
TEST(Capabilities, AlternateScreenNeedsBothWays) {
  terminal::TerminfoFacts half = facts(256, true, true);
  half.leave_alternate_screen.clear();
  EXPECT_TRUE(
      terminal::choose_capabilities("xterm", half, "", true).enter_alternate_screen.empty());
  const terminal::Capabilities whole =
      terminal::choose_capabilities("xterm", facts(256, true, true), "", true);
  EXPECT_EQ(whole.enter_alternate_screen, "\x1b[?1049h");
  EXPECT_EQ(whole.leave_alternate_screen, "\x1b[?1049l");
}

TEST(Capabilities, TerminfoEntriesOfThisSystem) {
  const auto vt220 = terminal::read_terminfo("vt220");
  ASSERT_TRUE(vt220.has_value());
  EXPECT_LT(vt220->colours, 8);
  const auto xterm = terminal::read_terminfo("xterm-256color");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(xterm->colours, 256);
  EXPECT_TRUE(xterm->erase_uses_background);
  // Only the beginning is compared, as an entry may add further sequences after this one.
  EXPECT_EQ(xterm->enter_alternate_screen.rfind("\x1b[?1049h", 0), 0u);
  EXPECT_TRUE(vt220->enter_alternate_screen.empty());
  EXPECT_FALSE(terminal::read_terminfo("no-such-terminal-type").has_value());
}

}  // namespace
