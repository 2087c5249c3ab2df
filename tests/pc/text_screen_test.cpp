// The machines' copy of the screen: a fresh screen needs no code run, writes
// clip to the grid, scrolling moves only the rows asked for, and every change
// is noted for a repaint.
#include "platform/pc/text_screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using pc::TextScreen;

// Gives the characters of one row with trailing blanks cut off and leading ones kept. On an
// all-blank row the search returns npos, and adding 1 wraps it to 0, so the result is the empty
// string.
std::string row_text(const TextScreen& s, uint8_t row) {
  std::string text;
  for (uint8_t c = 0; c < s.columns(); ++c) text += static_cast<char>(s.cell(row, c).code);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextScreen, ZeroedStorageIsAFreshScreen) {
  static TextScreen zeroed;  // in zero-filled storage: no constructor code ran
  const TextScreen local;
  // The cast gives both pointers the same type; a list mixing TextScreen* and const TextScreen*
  // would not compile here.
  for (const TextScreen* s : {static_cast<const TextScreen*>(&zeroed), &local}) {
    EXPECT_EQ(s->columns(), 80);
    EXPECT_EQ(s->rows(), 25);
    EXPECT_EQ(s->cell(24, 79).code, ' ');
    EXPECT_EQ(s->cell(24, 79).attribute, 7);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s->palette(i), console::colour64_default_palette[i]);
    EXPECT_EQ(s->border(), 0);
    const pc::Cursor cursor = s->cursor();
    EXPECT_EQ(cursor.start, 7);
    EXPECT_EQ(cursor.stop, 7);
    EXPECT_TRUE(cursor.visible);
    // A fresh screen already counts as changed, so it gets its first paint without any write.
    EXPECT_TRUE(s->changed());
  }
}

TEST(TextScreen, ResetTakesTheRowsTheConsoleOffers) {
  TextScreen s;
  const uint8_t x = 'x';
  // Each pair is the rows asked for and the rows expected: 60 is capped at 50, and 0 is raised to
  // 1.
  for (const auto& [asked, rows] : {std::pair{50, 50}, {43, 43}, {60, 50}, {0, 1}}) {
    s.reset(80, asked);
    EXPECT_EQ(s.rows(), rows) << asked;
    // The last row must take a write, while the row just past it reads as a blank.
    s.write(rows - 1, 0, &x, 1, 0x1F);
    EXPECT_EQ(s.cell(rows - 1, 0).code, 'x') << asked;
    EXPECT_EQ(s.cell(rows, 0).code, ' ') << asked;
  }
}

TEST(TextScreen, WritesClipAtTheRightEdgeAndTheBottom) {
  TextScreen s;
  const uint8_t text[] = {'a', 'b', 'c', 'd'};
  s.write(0, 78, text, 4, 0x1F);
  s.write(25, 0, text, 4, 0x1F);  // below the last row: nothing
  EXPECT_EQ(row_text(s, 0), std::string(78, ' ') + "ab");
  EXPECT_EQ(s.cell(0, 79).attribute, 0x1F);
  // Column 80 must not run on into the first cell of the next row.
  EXPECT_EQ(s.cell(0, 80).code, ' ');  // off the grid reads as a blank in 7
  EXPECT_EQ(s.cell(0, 80).attribute, 7);

  s.reset(40);
  s.write(0, 38, text, 4, 0x1F);
  EXPECT_EQ(row_text(s, 0), std::string(38, ' ') + "ab");
  EXPECT_EQ(s.cell(0, 40).code, ' ');
}

TEST(TextScreen, ScrollMovesRowsFirstToLastAndBlanksTheLastInTheAttribute) {
  TextScreen s;
  for (uint8_t row = 0; row < 25; ++row) {
    const auto code = static_cast<uint8_t>('A' + row);
    s.write(row, 0, &code, 1, 7);
  }
  // Rows 2 to 5 held C, D, E, F and now hold D, E, F and a blank; rows 1 and 6, either side of the
  // region, keep B and G.
  s.scroll_up(2, 5, 0x4E);
  EXPECT_EQ(row_text(s, 1), "B");
  EXPECT_EQ(row_text(s, 2), "D");
  EXPECT_EQ(row_text(s, 4), "F");
  EXPECT_EQ(row_text(s, 5), "");
  EXPECT_EQ(s.cell(5, 79).attribute, 0x4E);
  EXPECT_EQ(row_text(s, 6), "G");

  // Rows 20 to 24 held U to Y, so Y moves up to row 23 and row 24 is blanked.
  s.scroll_up(20, 200, 0x11);  // a last row past the bottom stops at it
  EXPECT_EQ(row_text(s, 23), "Y");
  EXPECT_EQ(row_text(s, 24), "");
  EXPECT_EQ(s.cell(24, 0).attribute, 0x11);

  s.scroll_up(6, 6, 0x22);  // a one-row region is blanked
  EXPECT_EQ(row_text(s, 6), "");
  EXPECT_EQ(s.cell(6, 0).attribute, 0x22);
  EXPECT_EQ(row_text(s, 7), "H");
}

TEST(TextScreen, ResetKeepsTheCursorShapeAndBringsBackTheDefaultPalette) {
  TextScreen s;
  s.set_palette_entry(0, 1);
  s.set_palette_entry(16, 5);  // no such entry: nothing
  s.place_cursor(23, 0);
  s.shape_cursor(0, 7, false);
  EXPECT_EQ(s.palette(0), 1);
  s.reset(80);
  EXPECT_EQ(s.palette(0), 0);
  EXPECT_EQ(s.palette(6), 20);
  EXPECT_EQ(s.cursor().row, 0);
  EXPECT_EQ(s.cursor().start, 0);
  EXPECT_FALSE(s.cursor().visible);
  EXPECT_EQ(s.columns(), 80);
}

TEST(TextScreen, EveryChangeIsNotedUntilCleared) {
  TextScreen s;
  const uint8_t x = 'x';
  const uint8_t palette[16] = {};
  const std::vector<std::function<void(TextScreen&)>> changes = {
      [&](TextScreen& t) { t.write(0, 0, &x, 1, 7); },
      [](TextScreen& t) { t.fill_rows(0, 0, 7); },
      [](TextScreen& t) { t.scroll_up(0, 24, 7); },
      [](TextScreen& t) { t.set_palette_entry(3, 3); },
      [&](TextScreen& t) { t.set_palette(palette, 0); },
      [](TextScreen& t) { t.place_cursor(1, 1); },
      [](TextScreen& t) { t.shape_cursor(6, 7, true); },
      [](TextScreen& t) { t.reset(40); },
  };
  for (const auto& change : changes) {
    // All the changes run on one screen, so the flag is cleared before each; otherwise one
    // change's note would hide that the next made none.
    s.clear_changed();
    EXPECT_FALSE(s.changed());
    change(s);
    EXPECT_TRUE(s.changed());
  }
}

}  // namespace
