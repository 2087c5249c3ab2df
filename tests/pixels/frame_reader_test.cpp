// Reading a screen back from a picture in which it is enlarged and placed
// off the corner, as a screenshot holds it; and refusing what no screen
// draws.
#include "tests/support/frame_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/raster.hpp"

namespace {

using pixels::TextScreen;
using support::RgbPicture;

uint32_t rgb_of(uint32_t rgba) {  // the bytes of an RGBA pixel on this little-endian host
  return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
}

// The screen drawn, each pixel enlarged `scale` times, at (left, top) in a
// black picture of width x height.
RgbPicture screenshot(const TextScreen& screen, int scale, int left, int top, int width,
                      int height) {
  std::vector<uint32_t> frame(pixels::frame_width * pixels::frame_height);
  pixels::draw_text_screen(screen, {true, true}, pixels::PixelFormat::Rgba, frame.data());
  RgbPicture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < pixels::frame_height * scale; ++y) {
    for (int x = 0; x < pixels::frame_width * scale; ++x) {
      picture.pixels[static_cast<size_t>(top + y) * width + left + x] =
          rgb_of(frame[(y / scale) * pixels::frame_width + x / scale]);
    }
  }
  return picture;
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

// What the screen shows, cell by cell, in the form a reading gives.
support::ScreenImage image_of(const TextScreen& screen) {
  support::ScreenImage image;
  image.columns = screen.columns();
  image.cells.resize(static_cast<size_t>(image.columns) * 25);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      const console::Cell c =
          screen.cell(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
      image.at(row, column) = {c.code, screen.palette(c.attribute & 15),
                               screen.palette((c.attribute >> 4) & 7)};
    }
  }
  image.cursor_row = screen.cursor().row + 1;
  image.cursor_column = screen.cursor().column + 1;
  image.cursor_visible = screen.cursor().visible;
  return support::as_read(image);
}

TEST(FrameReader, ReadsAnEnlargedScreenOffTheCorner) {
  for (const uint8_t columns : {uint8_t{80}, uint8_t{40}}) {
    const TextScreen screen = sample_screen(columns);
    const support::ScreenImage image =
        support::read_text_screen(screenshot(screen, 2, 10, 6, 1300, 812), {10, 6, 2, columns});
    EXPECT_EQ(support::differences(image_of(screen), image), "") << int{columns};
    // A glyph and its inverse draw alike: the inverse bullet (8) reads as the
    // bullet (7) in swapped colours, the full block as a space.
    EXPECT_EQ(image.at(1, 4), (support::SeenCell{7, 1, 63}));
    EXPECT_EQ(image.at(1, 3), (support::SeenCell{' ', 63, 63}));
    EXPECT_EQ(image.at(13, 32), (support::SeenCell{176, 62, 4}));
    EXPECT_TRUE(image.cursor_visible);
    EXPECT_EQ(image.cursor_row, 25);
    EXPECT_EQ(image.cursor_column, 4);
  }
}

TEST(FrameReader, RefusesWhatNoScreenDraws) {
  const TextScreen screen = sample_screen(80);
  struct Case {
    const char* name = nullptr;
    int x = 0, y = 0;  // a pixel of the picture, enlarged twice
    bool whole_dot = true;
    uint32_t rgb = 0;
    const char* message = nullptr;
  };
  const Case cases[] = {
      {"a colour of no display colour", 2, 2, true, 0x123456,
       "no display colour at row 1, column 1"},
      {"one pixel of an enlarged dot", 16 * 2 + 1, 0, false, 0x0000AA,
       "uneven colour at row 1, column 3"},
      {"a third colour", 8 * 2 * 5, 16 * 2 * 12, true, 0x00AA00,
       "no glyph draws the cell at row 13, column 6"},
  };
  for (const Case& c : cases) {
    RgbPicture picture = screenshot(screen, 2, 0, 0, 1280, 800);
    const int size = c.whole_dot ? 2 : 1;
    for (int y = c.y; y < c.y + size; ++y) {
      for (int x = c.x; x < c.x + size; ++x) {
        picture.pixels[static_cast<size_t>(y) * picture.width + x] = c.rgb;
      }
    }
    try {
      support::read_text_screen(picture, {0, 0, 2, 80});
      ADD_FAILURE() << c.name << ": read without complaint";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(support::read_text_screen(screenshot(screen, 1, 0, 0, 640, 400), {1, 0, 1, 80}),
               std::runtime_error);  // does not fit
}

}  // namespace
