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

// The one rectangle a machine shows again at a turn: the cursor's cell
// alone, or every changed cell's together.
TEST(Blink, TheBoundsOfATurnHoldEveryCellItChanges) {
  TextScreen screen;
  const uint8_t x = 'x';
  screen.write(2, 10, &x, 1, 0x9F);
  screen.write(7, 79, &x, 1, 0x9F);
  screen.place_cursor(23, 4);
  pixels::FrameRect bounds;
  ASSERT_TRUE(pixels::blink_change_bounds(screen, both_shown, cursor_hidden, bounds));
  EXPECT_EQ(bounds, (pixels::FrameRect{4 * 9, 23 * 16, 9, 16}));
  ASSERT_TRUE(pixels::blink_change_bounds(screen, both_shown, text_hidden, bounds));
  EXPECT_EQ(bounds, (pixels::FrameRect{10 * 9, 2 * 16, 70 * 9, 6 * 16}));
  ASSERT_TRUE(pixels::blink_change_bounds(screen, both_shown, {false, false}, bounds));
  EXPECT_EQ(bounds, (pixels::FrameRect{4 * 9, 2 * 16, 76 * 9, 22 * 16}));
  EXPECT_FALSE(pixels::blink_change_bounds(screen, text_hidden, text_hidden, bounds));

  // At 40 columns a cell is 18 pixels wide.
  screen.reset(40);
  screen.place_cursor(1, 39);
  ASSERT_TRUE(pixels::blink_change_bounds(screen, both_shown, cursor_hidden, bounds));
  EXPECT_EQ(bounds, (pixels::FrameRect{39 * 18, 16, 18, 16}));
}

// Redrawing a turn leaves the frame as a whole drawing in the new phase.
TEST(Blink, RedrawingATurnGivesTheWholeFrameOfTheNewPhase) {
  TextScreen screen;
  screen.fill_rows(0, 24, 0x17);
  const uint8_t word[] = {'b', 'l', 'i', 'n', 'k'};
  screen.write(3, 30, word, 5, 0x9E);
  screen.place_cursor(12, 40);
  std::vector<uint32_t> frame(pixels::text_frame_width * pixels::text_frame_height);
  std::vector<uint32_t> whole(frame.size());
  pixels::draw_text_frame(screen, both_shown, pixels::PixelFormat::Rgba, frame.data());
  BlinkPhase from = both_shown;
  for (const BlinkPhase to : {cursor_hidden, BlinkPhase{false, false}, text_hidden, both_shown}) {
    pixels::FrameRect bounds;
    EXPECT_TRUE(pixels::redraw_blink_change(screen, from, to, pixels::PixelFormat::Rgba,
                                            frame.data(), bounds));
    pixels::draw_text_frame(screen, to, pixels::PixelFormat::Rgba, whole.data());
    EXPECT_TRUE(frame == whole);
    from = to;
  }
}

// The cadence of a PC's display: a turn every 16 of its 70 frames a second.
TEST(Blink, ATimersTurnsAreTheDisplaysEverySixteenFrames) {
  EXPECT_EQ(pixels::blink_turn_milliseconds, 228U);
  std::string cursor, text;
  for (uint32_t turn = 0; turn < 8; ++turn) {
    EXPECT_EQ(pixels::blink_phase_at_turn(turn), pixels::blink_phase(turn * 16 + 15));
    cursor += pixels::blink_phase_at_turn(turn).cursor_shown ? '#' : '.';
    text += pixels::blink_phase_at_turn(turn).blinking_text_shown ? '#' : '.';
  }
  EXPECT_EQ(cursor, "#.#.#.#.");
  EXPECT_EQ(text, "##..##..");
}

}  // namespace
