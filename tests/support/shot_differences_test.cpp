// A screen checked from shots taken in both phases of the cursor's blink:
// the cells in every shot, and the cursor blinking in its place only.
#include "tests/support/shot_differences.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels/raster.hpp"

namespace {

using pc::TextScreen;

TextScreen sample_screen() {
  TextScreen screen;
  screen.reset(80);
  const uint8_t text[] = {'W', 'i', 'n', 176, 219, 0};
  // Row 7 and column 37 count from 0, so in a ScreenImage the text stands in row 8, columns 38 to
  // 43, and the cursor below at 24,1. The tests rely on these places.
  screen.write(7, 37, text, 6, 0x71);
  screen.place_cursor(23, 0);
  return screen;
}

// The text frame at (5, 3) in a black picture 10 pixels wider and taller,
// with the cursor shown or hidden.
support::RgbPicture shot(const TextScreen& screen, bool cursor_shown) {
  constexpr int width = pixels::text_frame_width, height = pixels::text_frame_height;
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
  pixels::draw_text_frame(screen, {cursor_shown, true}, pixels::PixelFormat::Rgba, frame.data());
  support::RgbPicture picture{
      width + 10, height + 10,
      std::vector<uint32_t>(static_cast<size_t>(width + 10) * (height + 10))};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t rgba = frame[static_cast<size_t>(y) * width + x];  // R, G, B, A in memory
      // Read as a little-endian number, the bytes 11 22 33 FF are 0xFF332211; swapping the outer
      // two colours and dropping alpha gives 0x112233, the order RgbPicture uses.
      picture.pixels[static_cast<size_t>(y + 3) * picture.width + x + 5] =
          ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
    }
  }
  return picture;
}

// Has to agree with the margins in shot: 5 pixels to the left and 3 above. 80 columns of 9 pixels
// make the width of 720.
const support::ScreenPlacement placement{5, 3, 720, 400, 80, 9};

TEST(ShotDifferences, EveryShotShowsTheCellsAndTheCursorBlinksInItsPlace) {
  const TextScreen screen = sample_screen();
  const support::ScreenImage shown = support::image_of(screen);
  ASSERT_TRUE(shown.cursor_visible);
  const std::vector<support::RgbPicture> both = {shot(screen, true), shot(screen, false)};
  EXPECT_EQ(support::shot_differences(shown, both, placement), "");

  support::ScreenImage other_cell = shown;
  // This cell holds the 'i' of the sample, and the next one changed, at column 38, its 'W' on
  // background 7.
  other_cell.at(8, 39).code = 'o';
  support::ScreenImage other_colour = shown;
  other_colour.at(8, 38).background = 4;
  support::ScreenImage cursor_elsewhere = shown;
  cursor_elsewhere.cursor_column = 2;
  support::ScreenImage cursor_hidden = shown;
  cursor_hidden.cursor_visible = false;
  support::RgbPicture stray_colour = shot(screen, false);
  // The top left pixel of the frame, past the margins, and so part of the cell at row 1, column 1.
  stray_colour.pixels[static_cast<size_t>(3) * stray_colour.width + 5] = 0x123456;
  struct Case {
    const char* what;
    support::ScreenImage expected;
    std::vector<support::RgbPicture> shots;
    // A fragment to be found in the report, which may hold more. The first case looks for "shot
    // 2", so it also proves that the cells are compared in later shots and not just in the first.
    const char* reported;
  };
  const Case cases[] = {
      {"another character", other_cell, both, "shot 2:\nrow 8:\n  expected |"},
      {"another colour", other_colour, both,
       "columns 38-38: expected colours 1 on 4, actual 1 on 7"},
      {"the cursor elsewhere", cursor_elsewhere, both,
       "shot 1: cursor expected at 24,2, seen at 24,1"},
      {"no cursor", cursor_hidden, both, "shot 1: cursor expected hidden, seen at 24,1"},
      {"a cursor never caught", shown, {shot(screen, false)}, "seen in no shot"},
      {"no display colour",
       shown,
       {shot(screen, true), stray_colour},
       "shot 2: a colour that is no display colour at row 1, column 1"},
  };
  for (const Case& c : cases) {
    const std::string problems = support::shot_differences(c.expected, c.shots, placement);
    EXPECT_NE(problems.find(c.reported), std::string::npos) << c.what << ":\n" << problems;
  }
}

}  // namespace
