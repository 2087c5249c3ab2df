// What a blink phase change repaints: the cursor's cell and the cells whose
// blinking glyph shows, in runs along a row, and nothing on a still screen.
#include "platform/pixels/blink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::TextScreen;
using pixels::BlinkPhase;
using pixels::CellArea;

std::string areas_text(const std::vector<CellArea>& areas) {
  std::string text;
  for (const CellArea& a : areas) {
    text += std::to_string(a.row) + "," + std::to_string(a.column) + "+" +
            std::to_string(a.columns) + " ";
  }
  return text;
}

std::string changes(const TextScreen& screen, BlinkPhase from, BlinkPhase to) {
  std::vector<CellArea> areas;
  pixels::for_each_blink_change(screen, from, to, [&areas](CellArea a) {
    EXPECT_EQ(a.rows, 1);
    areas.push_back(a);
  });
  return areas_text(areas);
}

constexpr BlinkPhase both_shown{true, true}, cursor_hidden{false, true}, text_hidden{true, false};

TEST(Blink, APhaseChangeVisitsOnlyTheCellsThatLookDifferent) {
  TextScreen screen;
  screen.fill_rows(0, 24, 0x17);
  const uint8_t word[] = {'a', 'b', ' ', 'c', 'd', 'e'};
  screen.write(2, 10, word, 6, 0x9F);  // blinking; the blank does not show it
  const uint8_t x = 'x';
  screen.write(2, 79, &x, 1, 0x9F);  // the last column
  screen.write(4, 0, &x, 1, 0x91);   // foreground on its own background: nothing shows
  screen.write(5, 0, &x, 1, 0x1F);   // steady
  screen.place_cursor(23, 0);

  EXPECT_EQ(changes(screen, both_shown, cursor_hidden), "23,0+1 ");
  EXPECT_EQ(changes(screen, both_shown, text_hidden), "2,10+2 2,13+3 2,79+1 ");
  EXPECT_EQ(changes(screen, cursor_hidden, text_hidden), "2,10+2 2,13+3 2,79+1 23,0+1 ");
  EXPECT_EQ(changes(screen, text_hidden, text_hidden), "");

  // The cursor on a blinking cell is visited once, within the run.
  screen.place_cursor(2, 12);
  EXPECT_EQ(changes(screen, both_shown, {false, false}), "2,10+6 2,79+1 ");
}

TEST(Blink, AStillScreenNeedsNoBlinkAtAll) {
  TextScreen screen;
  screen.place_cursor(24, 79);
  EXPECT_TRUE(pixels::something_blinks(screen));
  screen.shape_cursor(5, 3, true);  // a start after the stop: no cursor to blink
  EXPECT_FALSE(pixels::something_blinks(screen));
  screen.shape_cursor(7, 7, false);
  EXPECT_FALSE(pixels::something_blinks(screen));
  EXPECT_EQ(changes(screen, both_shown, {false, false}), "");
  const uint8_t blank = ' ';
  screen.write(0, 0, &blank, 1, 0x8F);  // a blinking blank shows nothing
  EXPECT_FALSE(pixels::something_blinks(screen));
  const uint8_t star = '*';
  screen.write(0, 1, &star, 1, 0x8F);
  EXPECT_TRUE(pixels::something_blinks(screen));
  screen.shape_cursor(7, 7, true);
  screen.place_cursor(30, 0);  // off the grid
  EXPECT_FALSE(pixels::cursor_blinks(screen));
}

}  // namespace
