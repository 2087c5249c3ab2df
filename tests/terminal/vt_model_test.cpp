// The tests' terminal model on what a curses program sends, as the terminal
// benchmark feeds it: read as an xterm shows it when set to know those
// sequences, and a fault for each of them otherwise.
#include "tests/terminal/vt_model.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The start of a curses program's screen, and a blue row with a grey word
// drawn over it, as a curses library writes them for xterm-256color.
const std::string curses_screen =
    "\x1b[?1049h\x1b[22;0;0t\x1b[1;25r\x1b(B\x1b[m\x1b[4l\x1b[?7h\x1b[?25l\x1b[39;49m"
    "\x1b[37m\x1b[40m\x1b[H\x1b[2JQuibbletrap\x1b[K\r\x1b[3dRow three\x1b[K"
    "\x1b[?12l\x1b[?25h\r\x1b[5d\x1b[37m\x1b[44m\x1b[J\x1b(B\x1b[0;1m\x1b[37m\x1b[44mab"
    "\x1b[3b\x1b[1K\x1b[5;10H\x1b[34m\x1b[47m Windows \x1b[37m\x1b[44m\x1b[K"
    "\x1b[2A\x1b[3D\x1b[2B\x1b[20G\x1b"
    "7\x1b[H\x1b"
    "8\x1b>";

TEST(VtModel, ReadsACursesProgramsScreenOnlyWhenSetToKnowItsSequences) {
  vt::Terminal term(25, 80);
  term.knows_curses_sequences = true;
  term.feed(curses_screen);
  EXPECT_TRUE(term.faults.empty()) << term.faults.front();
  EXPECT_EQ(term.row_text(0), U"Quibbletrap");
  EXPECT_EQ(term.row_text(2), U"Row three");
  // "ab" and three more b's, then everything up to the cursor erased.
  EXPECT_EQ(term.row_text(4), U"          Windows");
  EXPECT_EQ(term.at(4, 0).background, 4U);
  EXPECT_EQ(term.at(4, 10).background, 7U);
  EXPECT_EQ(term.at(4, 20).background, 4U);
  EXPECT_EQ(term.at(24, 79).background, 4U);  // erased below in blue
  EXPECT_EQ(term.at(1, 0).background, 0U);
  EXPECT_EQ(term.cursor_row, 4);
  EXPECT_EQ(term.cursor_column, 19);
  EXPECT_TRUE(term.cursor_visible);

  vt::Terminal strict(25, 80);
  strict.feed(curses_screen);
  EXPECT_FALSE(strict.faults.empty());
}

}  // namespace
