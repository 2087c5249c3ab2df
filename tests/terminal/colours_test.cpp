/*
 * Checks the path from what is known of a terminal to the bytes sent for a colour: a colour number
 * becomes a value at some depth, that value becomes escape-sequence parameters, and the depth
 * itself is chosen from TERM, a terminfo entry and COLORTERM. The tests of that choice pass
 * hand-made entries from facts(), so their results do not hang on the machine they run on. The
 * last two tests do read the system: one looks up named types, the other holds the built-in
 * entries against the database, and needs at least ten types there. The tests share no state and
 * can run in any order.
 */
#include "platform/terminal/colours.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/built_in_terminfo.hpp"
#include "platform/terminal/capabilities.hpp"

namespace {

using terminal::ColourDepth;

// Colour 1, 0x0000AA, shows the three forms: the RGB value itself, entry 19 of the 256 (16 + 3,
// the cube's blue 0x0000AF), and 4 of the 16, because ANSI numbers blue 4 and red 1. Greys may
// leave the cube: 0x555555 is nearer to ramp entry 240 (0x585858) than to the cube's 0x5F5F5F.
TEST(Colours, NearestColourAtEachDepth) {
  struct Case {
    uint8_t colour;
    uint32_t direct, indexed256, indexed16;
  };
  for (const Case& c :
       {Case{0, 0x000000, 16, 0}, Case{1, 0x0000AA, 19, 4}, Case{7, 0xAAAAAA, 248, 7},
        Case{20, 0xAA5500, 130, 3}, Case{56, 0x555555, 240, 8}, Case{63, 0xFFFFFF, 231, 15}}) {
    // The message widens the colour to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Direct, c.colour), c.direct) << int{c.colour};
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Indexed256, c.colour), c.indexed256)
        << int{c.colour};
    EXPECT_EQ(terminal::terminal_colour(ColourDepth::Indexed16, c.colour), c.indexed16)
        << int{c.colour};
  }
}

// Among the 16 colours the parameter is a sum: background 4 gives 40 + 4 = 44, while the bright
// foreground 15 gives 90 + (15 - 8) = 97. The deeper forms spell the value out after 48 or 38, so
// 0x0000AA ends in 0;0;170.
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

// Builds a terminfo entry for the tests. A `colours` of -1 stands for an entry that names no
// colours, which differs from having no entry at all (std::nullopt).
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

TEST(Capabilities, FromTerminfoAndColorterm) {
  struct Case {
    const char* term = nullptr;
    std::optional<terminal::TerminfoFacts> facts;
    const char* colorterm = nullptr;
    ColourDepth depth = ColourDepth::None;
    bool sets_default_colours = false;
  };
  // COLORTERM raises 8 or 256 colours to Direct and stands in for a missing entry, but does not
  // overrule an entry without colours. The last column does not follow from the entry alone: st
  // and tmux-256color have equal facts and differ in it, so the name counts too.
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
    const terminal::Capabilities caps =
        terminal::choose_capabilities(c.term, facts(256, true, true), "truecolor", true);
    EXPECT_TRUE(caps.plain) << c.term;
    EXPECT_EQ(caps.depth, ColourDepth::None) << c.term;
    EXPECT_FALSE(caps.sets_default_colours) << c.term;
    EXPECT_TRUE(caps.enter_alternate_screen.empty()) << c.term;
    EXPECT_NE(caps.advice.find(c.named), std::string::npos) << caps.advice;
    EXPECT_NE(caps.advice.find("no colours"), std::string::npos) << caps.advice;
    EXPECT_NE(caps.advice.find("try TERM=xterm-256color"), std::string::npos) << caps.advice;
    // The first newline must be the last byte, so there is exactly one. An empty text would pass
    // here as well, both sides being npos, which is why the searches for its wording come first.
    EXPECT_EQ(caps.advice.find('\n'), caps.advice.size() - 1) << "one line";
    // 80 columns and the newline.
    EXPECT_LE(caps.advice.size(), 81u) << "fits an 80-column terminal";
  }
}

// TERM comes from outside: the line shows its control and other bytes
// escaped, never as they are, shows the usual values whole and cuts a long
// one short to stay one line. Without colours it says so; without an entry
// it says that the entry is what is missing.
TEST(Capabilities, TheNoteShowsTermEscapedAndCutShort) {
  struct Case {
    std::string term;
    bool has_entry;
    const char* shown;
  };
  // Up to 22 characters are shown whole; a longer name keeps at most 19 and gains "...", 22 again.
  // Lengths count after escaping, and an escape is not split: four times \x1b make 16, a fifth
  // would make 20, so the cut falls at 16. The rxvt-unicode-256color line fills exactly 80
  // columns. "\x9b" and "31m" are separate literals because the hex escape would otherwise take in
  // the digits 31.
  for (const Case& c : {
           Case{"vt220", true, "quibbletrap: TERM=vt220 has no colours; try TERM=xterm-256color\n"},
           Case{"rxvt-unicode-256color", false,
                "quibbletrap: no terminfo for TERM=rxvt-unicode-256color; try "
                "TERM=xterm-256color\n"},
           Case{"screen.xterm-256color", true, "TERM=screen.xterm-256color has"},
           Case{"twenty-two-characters!", true, "TERM=twenty-two-characters! has"},
           Case{"twenty-three-characters", true, "TERM=twenty-three-charac... has"},
           Case{"a\x1b]2;owned by someone else\a", true, "TERM=a\\x1b]2;owned by so... has"},
           Case{"\x9b"
                "31m",
                false, "TERM=\\x9b31m;"},
           Case{"ab\x7f", true, "TERM=ab\\x7f has"},
           Case{std::string(10000, '\x1b'), false, "TERM=\\x1b\\x1b\\x1b\\x1b...;"},
       }) {
    // Both choices end without colours; they differ only in which cause the note has to name.
    const std::optional<terminal::TerminfoFacts> entry =
        c.has_entry ? std::optional(facts(-1, false)) : std::nullopt;
    const std::string advice = terminal::choose_capabilities(c.term, entry, "", true).advice;
    EXPECT_NE(advice.find(c.shown), std::string::npos) << advice;
    EXPECT_LE(advice.size(), 81u) << advice;
    EXPECT_EQ(advice.find('\n'), advice.size() - 1) << "one line";
    for (const char byte : advice.substr(0, advice.size() - 1)) {
      // A byte from 0x80 up fails whether char is signed (it is negative) or unsigned (it is above
      // '~').
      EXPECT_TRUE(byte >= ' ' && byte <= '~') << static_cast<int>(byte);
    }
  }
}

// The alternate screen is used only where the entry can both enter and
// leave it.
TEST(Capabilities, AlternateScreenNeedsBothWays) {
  // An entry that can enter but not leave would strand the user on the alternate screen, so the
  // enter sequence must be dropped as well.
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
  // Only the beginning is compared, since an entry may send more after the switch itself.
  EXPECT_EQ(xterm->enter_alternate_screen.rfind("\x1b[?1049h", 0), 0u);
  EXPECT_TRUE(vt220->enter_alternate_screen.empty());
  EXPECT_TRUE(xterm->scrolls_up_by_count);
  EXPECT_FALSE(vt220->scrolls_up_by_count);
  EXPECT_FALSE(terminal::read_terminfo("no-such-terminal-type").has_value());
}

// The entries built in say what this system's terminfo database says, for
// each type it has.
TEST(Capabilities, BuiltInEntriesAgreeWithTheDatabase) {
  int compared = 0;
  for (const std::string_view name : terminal::built_in_terminal_types()) {
    // A string_view need not end in a null byte, so the name is copied before c_str() is passed
    // on.
    const std::string term(name);
    const auto on_disk = terminal::read_terminfo_database(term.c_str());
    const auto built_in = terminal::built_in_terminfo(name);
    ASSERT_TRUE(built_in.has_value()) << term;
    // A type this system lacks is no failure; the count at the end keeps the test from passing
    // with next to nothing compared.
    if (!on_disk) continue;
    ++compared;
    EXPECT_EQ(built_in->colours, on_disk->colours) << term;
    EXPECT_EQ(built_in->erase_uses_background, on_disk->erase_uses_background) << term;
    EXPECT_EQ(built_in->enter_alternate_screen, on_disk->enter_alternate_screen) << term;
    EXPECT_EQ(built_in->leave_alternate_screen, on_disk->leave_alternate_screen) << term;
    EXPECT_EQ(built_in->scrolls_up_by_count, on_disk->scrolls_up_by_count) << term;
  }
  EXPECT_GE(compared, 10) << "the database has too few of the types to compare";
  EXPECT_FALSE(terminal::built_in_terminfo("xterm-kitty-of-the-future").has_value());
}

}  // namespace
