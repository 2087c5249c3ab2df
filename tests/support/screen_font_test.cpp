// Screens shown in a font other than the program's own, as an emulated
// display shows them: the font is read off a picture of its glyph sheet, and
// the screen's cells are read against it, in cells as high as it has lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/pc/display_colours.hpp"
#include "tests/support/frame_reader.hpp"
#include "tests/support/screen_font.hpp"

namespace {

using support::RgbPicture;
using support::ScreenFont;
using support::ScreenImage;
using support::SeenCell;

constexpr uint32_t paper = 0x000000, ink = 0xAAAAAA;

// A font of 14 lines (the program's own without its top and bottom lines)
// in which 'y' draws as 'x' does.
ScreenFont fourteen_line_font() {
  ScreenFont font;
  font.lines = 14;
  for (int code = 0; code < 256; ++code) {
    const int drawn_as = code == 'y' ? 'x' : code;
    for (int line = 0; line < font.lines; ++line) {
      font.glyphs[code][line] = support::own_font().glyphs[drawn_as][line + 1];
    }
  }
  return font;
}

uint32_t rgb_of(uint8_t colour) {
  const pc::Rgb rgb = pc::ega_rgb(colour);
  return uint32_t{rgb.red} << 16 | uint32_t{rgb.green} << 8 | rgb.blue;
}

// `image` drawn in 8-dot cells of `font` at one pixel a dot, the cursor (when
// visible) as whole lines of its cell's foreground from `cursor_first` to the
// cell's last line.
RgbPicture draw(const ScreenImage& image, const ScreenFont& font, int cursor_first) {
  RgbPicture picture{80 * 8, 25 * font.lines, {}};
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  const int dot_width = 80 / image.columns;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      const SeenCell& cell = image.at(row, column);
      const bool cursor =
          image.cursor_visible && image.cursor_row == row && image.cursor_column == column;
      for (int line = 0; line < font.lines; ++line) {
        for (int x = 0; x < 8 * dot_width; ++x) {
          const bool lit = (font.glyphs[cell.code][line] & (0x80 >> (x / dot_width))) != 0 ||
                           (cursor && line >= cursor_first);
          picture.pixels[static_cast<size_t>((row - 1) * font.lines + line) * picture.width +
                         ((column - 1) * 8 * dot_width + x)] =
              rgb_of(lit ? cell.foreground : cell.background);
        }
      }
    }
  }
  return picture;
}

// The glyph sheet: code c at row c / 80, column c % 80, in one colour on another.
RgbPicture sheet_of(const ScreenFont& font) {
  ScreenImage sheet;
  for (SeenCell& cell : sheet.cells) cell = {' ', 7, 0};
  for (int code = 0; code < 256; ++code) sheet.cells[code].code = static_cast<uint8_t>(code);
  return draw(sheet, font, 0);
}

TEST(GlyphSheet, GivesTheFontItShowsAndNothingForAnyOtherPicture) {
  const ScreenFont font = fourteen_line_font();
  ASSERT_EQ(support::read_glyph_sheet(sheet_of(font)), font);
  ASSERT_EQ(support::read_glyph_sheet(sheet_of(support::own_font())), support::own_font());

  struct Case {
    const char* name;
    int x, y;  // a pixel of the sheet's picture, set to `rgb`
    uint32_t rgb;
  };
  const Case cases[] = {
      {"a third colour in a glyph", 8 * 65 + 3, 5, 0x0000AA},
      {"a dot lit below the sheet, as a cursor", 3, 14 * 10 + 12, ink},
      {"a dark dot in the full block", 8 * 59 + 4, 14 * 2 + 6, paper},
      {"a dot lit in the space", 8 * 32, 3, ink},
  };
  for (const Case& c : cases) {
    RgbPicture picture = sheet_of(font);
    picture.pixels[static_cast<size_t>(c.y) * picture.width + c.x] = c.rgb;
    EXPECT_EQ(support::read_glyph_sheet(picture), std::nullopt) << c.name;
  }
  RgbPicture blank = sheet_of(font);
  for (uint32_t& pixel : blank.pixels) pixel = paper;
  EXPECT_EQ(support::read_glyph_sheet(blank), std::nullopt) << "a blank screen";
  RgbPicture wide = sheet_of(font);
  wide.width = 700;
  wide.height = static_cast<int>(wide.pixels.size()) / wide.width;
  EXPECT_EQ(support::read_glyph_sheet(wide), std::nullopt) << "cells of another width";
}

TEST(FrameReader, ReadsAScreenInTheFontItIsShownIn) {
  const ScreenFont font = fourteen_line_font();
  for (const int columns : {80, 40}) {
    ScreenImage image;
    image.columns = columns;
    image.cells.assign(static_cast<size_t>(columns) * 25, SeenCell{' ', 7, 1});
    const uint8_t text[] = {'x', 'y', '_', 'g', 176, 8};
    for (int i = 0; i < 6; ++i) image.at(3, 10 + i) = {text[i], 15, 1};
    image.cursor_visible = true;
    image.cursor_row = 25;
    image.cursor_column = 2;
    const std::string where = std::to_string(columns) + " columns";
    const RgbPicture picture = draw(image, font, 11);
    const support::ScreenPlacement placement{0, 0, 640, 350, columns, 8};

    const ScreenImage seen = support::read_text_screen(picture, placement, font);
    // The reading and the expected screen agree on the glyphs that look
    // alike in this font: 'y' reads as 'x'.
    EXPECT_EQ(support::differences(support::as_read(image, 8, font), seen), "") << where;
    EXPECT_EQ(seen.at(3, 11), (SeenCell{'x', 15, 1})) << where;
    EXPECT_EQ(seen.at(3, 12), (SeenCell{'_', 15, 1})) << where;
    EXPECT_NE(support::as_read(image, 8).at(3, 11).code, 'x') << where << ", in the own font";
    EXPECT_TRUE(seen.cursor_visible) << where;
    EXPECT_EQ(seen.cursor_row, 25) << where;
    EXPECT_EQ(seen.cursor_column, 2) << where;
    // In the program's own font the same picture is no screen.
    EXPECT_THROW(support::read_text_screen(picture, placement), std::runtime_error) << where;
  }
}

}  // namespace
