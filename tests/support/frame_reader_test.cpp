// Reading a screen back from a picture in which it is enlarged to any size
// and placed off the corner, as a screenshot holds it; and refusing what no
// screen draws.
#include "tests/support/frame_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/raster.hpp"

namespace {

using pc::TextScreen;
using support::as_read;
using support::image_of;
using support::RgbPicture;

uint32_t rgb_of(uint32_t rgba) {  // the bytes of an RGBA pixel on this little-endian host
  return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
}

// The screen's text frame in a black picture of width x height, filling
// `rect` by nearest neighbour at whatever size it has.
RgbPicture screenshot(const TextScreen& screen, pixels::FrameRect rect, int width, int height) {
  constexpr int frame_width = pixels::text_frame_width, frame_height = pixels::text_frame_height;
  std::vector<uint32_t> frame(frame_width * frame_height);
  pixels::draw_text_frame(screen, {true, true}, pixels::PixelFormat::Rgba, frame.data());
  RgbPicture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const int from_x = (2 * x + 1) * frame_width / (2 * rect.width);
      const int from_y = (2 * y + 1) * frame_height / (2 * rect.height);
      picture.pixels[static_cast<size_t>(rect.y + y) * width + rect.x + x] =
          rgb_of(frame[from_y * frame_width + from_x]);
    }
  }
  return picture;
}

support::ScreenPlacement placement_of(pixels::FrameRect rect, uint8_t columns) {
  return {rect.x, rect.y, rect.width, rect.height, columns};
}

TextScreen sample_screen(uint8_t columns) {
  TextScreen screen;
  screen.reset(columns);
  const uint8_t text[] = {'Q', 176, 219, 8, 'w', 0};
  screen.write(0, 0, text, 6, 0x1F);
  screen.write(12, 30, text, 6, 0x4E);
  screen.place_cursor(24, 3);
  return screen;
}

TEST(FrameReader, ReadsTheFrameAtAnySizeOffTheCorner) {
  const pixels::FrameRect rects[] = {
      {10, 6, 1440, 800},   // twice, off the corner
      {171, 0, 1024, 768},  // a 4:3 fit of 1.42 x 1.92 pixels a text pixel
      {3, 1, 2880, 2160},   // 4 x 5.4
  };
  for (const uint8_t columns : {uint8_t{80}, uint8_t{40}}) {
    for (const pixels::FrameRect& rect : rects) {
      const TextScreen screen = sample_screen(columns);
      const support::ScreenImage image = support::read_text_screen(
          screenshot(screen, rect, rect.x + rect.width + 5, rect.y + rect.height + 2),
          placement_of(rect, columns));
      const std::string where = std::to_string(rect.width) + "x" + std::to_string(rect.height) +
                                " at " + std::to_string(columns) + " columns";
      EXPECT_EQ(support::differences(as_read(image_of(screen)), image), "") << where;
      // The 9th dot tells a glyph from its inverse: the inverse bullet (8)
      // reads as itself. The full block fills its 9th dot too: a space in
      // its colour.
      EXPECT_EQ(image.at(1, 4), (support::SeenCell{8, 63, 1})) << where;
      EXPECT_EQ(image.at(1, 3), (support::SeenCell{' ', 63, 63})) << where;
      EXPECT_EQ(image.at(13, 32), (support::SeenCell{176, 62, 4})) << where;
      EXPECT_TRUE(image.cursor_visible) << where;
      EXPECT_EQ(image.cursor_row, 25) << where;
      EXPECT_EQ(image.cursor_column, 4) << where;
    }
  }
}

TEST(FrameReader, ReadsEachTextPixelAtItsCentreOnly) {
  // Smoothing mixes the pixels on the edges between text pixels: anything
  // off the centres is no concern of the reading.
  const TextScreen screen = sample_screen(80);
  const pixels::FrameRect rect{0, 0, 2160, 1200};  // three times
  RgbPicture picture = screenshot(screen, rect, rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      if (x % 3 != 1 || y % 3 != 1)
        picture.pixels[static_cast<size_t>(y) * rect.width + x] = 0x123456;
    }
  }
  EXPECT_EQ(support::differences(as_read(image_of(screen)),
                                 support::read_text_screen(picture, placement_of(rect, 80))),
            "");
}

TEST(FrameReader, FindsTheFrameWhereTheMachinesFitItAndChecksTheMargin) {
  const TextScreen screen = sample_screen(80);
  const support::ScreenPlacement placement = support::fitted_placement(1366, 768);
  EXPECT_EQ(placement.left, 171);
  EXPECT_EQ(placement.width, 1024);
  RgbPicture picture = screenshot(
      screen, {placement.left, placement.top, placement.width, placement.height}, 1366, 768);
  EXPECT_EQ(support::differences(as_read(image_of(screen)),
                                 support::read_text_screen(picture, placement)),
            "");
  EXPECT_EQ(support::margin_pixels_other_than(picture, placement, 0), 0);
  EXPECT_EQ(support::margin_pixels_other_than(picture, placement, 0x0000AA), 171 * 2 * 768);
  picture.pixels[1365] = 0x0000AA;                                   // the top-right corner
  picture.pixels[static_cast<size_t>(767) * 1366 + 170] = 0x0000AA;  // beside the frame
  EXPECT_EQ(support::margin_pixels_other_than(picture, placement, 0), 2);
}

TEST(FrameReader, ReadsEightDotCellsAsAPcWithoutTheNinthDotShowsThem) {
  // The text frame without every 9th column of pixels: a picture of 640x400.
  const TextScreen screen = sample_screen(80);
  const RgbPicture nine = screenshot(screen, {0, 0, 720, 400}, 720, 400);
  RgbPicture eight{640, 400, {}};
  for (size_t i = 0; i < nine.pixels.size(); ++i) {
    if (i % 9 != 8) eight.pixels.push_back(nine.pixels[i]);
  }
  const support::ScreenImage image =
      support::read_text_screen(eight, support::scaled_placement(0, 0, 1, 80, 8));
  EXPECT_EQ(support::differences(as_read(image_of(screen), 8), image), "");
  // Without the 9th dot a glyph and its inverse draw alike: the inverse
  // bullet (8) reads as the bullet (7) in swapped colours.
  EXPECT_EQ(image.at(1, 4), (support::SeenCell{7, 1, 63}));
}

TEST(FrameReader, RefusesWhatNoScreenDraws) {
  const TextScreen screen = sample_screen(80);
  const pixels::FrameRect rect{0, 0, 1440, 800};
  struct Case {
    const char* name = nullptr;
    int x = 0, y = 0;  // a text pixel of the frame, enlarged twice
    uint32_t rgb = 0;
    const char* message = nullptr;
  };
  const Case cases[] = {
      {"a colour of no display colour", 1, 1, 0x123456, "no display colour at row 1, column 1"},
      {"a third colour", 9 * 5, 16 * 12, 0x00AA00, "no glyph draws the cell at row 13, column 6"},
      {"a lit 9th dot beside a letter", 9 * 4 + 8, 5, 0xFFFFFF,
       "no glyph draws the cell at row 1, column 5"},
  };
  for (const Case& c : cases) {
    RgbPicture picture = screenshot(screen, rect, rect.width, rect.height);
    for (int y = 2 * c.y; y < 2 * c.y + 2; ++y) {
      for (int x = 2 * c.x; x < 2 * c.x + 2; ++x) {
        picture.pixels[static_cast<size_t>(y) * picture.width + x] = c.rgb;
      }
    }
    try {
      support::read_text_screen(picture, placement_of(rect, 80));
      ADD_FAILURE() << c.name << ": read without complaint";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  const RgbPicture picture = screenshot(screen, {0, 0, 720, 400}, 720, 400);
  EXPECT_THROW(support::read_text_screen(picture, {1, 0, 720, 400, 80}),
               std::runtime_error);  // does not fit
}

}  // namespace
