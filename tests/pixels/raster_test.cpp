// The rasteriser, read back from its pixels: the golden screens cell by cell,
// the 9th dot, the palette and the margin, the cursor's shape and blink,
// blinking text, 40 columns, redrawing a few cells, and the byte order of a
// pixel.
#include "platform/pixels/raster.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/display_colours.hpp"
#include "platform/pc/text_screen.hpp"
#include "platform/pixels/font.hpp"
#include "prank/prank.hpp"
#include "tests/prank/golden_cases.hpp"
#include "tests/support/frame_reader.hpp"
#include "tests/support/memory_machine.hpp"

namespace {

using pc::TextScreen;
using pixels::BlinkPhase;
using pixels::PixelFormat;
using support::as_read;
using support::differences;
using support::ScreenImage;

constexpr BlinkPhase all_shown{true, true};

constexpr int width = pixels::text_frame_width;
constexpr int height = pixels::text_frame_height;

std::vector<uint32_t> draw(const TextScreen& screen, BlinkPhase phase = all_shown,
                           PixelFormat format = PixelFormat::Rgba) {
  std::vector<uint32_t> frame(width * height, 0x12345678);
  pixels::draw_text_frame(screen, phase, format, frame.data());
  return frame;
}

// The frame as 0xRRGGBB pixels, from the bytes of its RGBA pixels.
support::RgbPicture picture_of(const std::vector<uint32_t>& frame) {
  support::RgbPicture picture{width, height, {}};
  for (uint32_t p : frame) {
    uint8_t bytes[4];
    std::memcpy(bytes, &p, 4);
    picture.pixels.push_back((uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2]);
  }
  return picture;
}

ScreenImage read_back(const TextScreen& screen, BlinkPhase phase = all_shown) {
  return support::read_text_screen(picture_of(draw(screen, phase)),
                                   {0, 0, width, height, screen.columns()});
}

// The whole prank on the in-memory machine, its screen drawn and read back
// at each wait and at the end.
std::vector<ScreenImage> prank_screens(support::MemoryMachine& machine) {
  std::vector<ScreenImage> screens;
  machine.on_poll = [&screens](support::MemoryMachine& m, int poll) {
    if (poll > 100) throw std::runtime_error("the prank went on polling");
    screens.push_back(read_back(m.screen()));
    if (m.keys.empty()) m.keys.push_back({'x', 0x2D});
  };
  machine.run(prank::run_prank);
  machine.on_poll = nullptr;
  screens.push_back(read_back(machine.screen()));
  return screens;
}

ScreenImage golden(const std::string& name) {
  return as_read(support::load_golden(support::golden_dir() + "/" + name).image);
}

TEST(Raster, EveryFakeScreenCaseReadsBackAsItsFixtures) {
  for (const support::FakeScreenCase& c : support::load_fake_screen_cases()) {
    support::MemoryMachine machine;
    machine.clock = c.clock;
    const std::vector<ScreenImage> screens = prank_screens(machine);
    ASSERT_EQ(screens.size(), 3U) << c.fixture;
    EXPECT_EQ(differences(golden("intro.screen"), screens[0]), "") << c.fixture;
    EXPECT_EQ(differences(golden(c.fixture), screens[1]), "") << c.fixture;
    EXPECT_EQ(differences(golden("reveal.screen"), screens[2]), "") << c.fixture;
  }
}

TEST(Raster, FortyColumnScreensReadBackWithDoubleWidthCells) {
  console::DisplayFound found;
  found.mode = {1, true, true, 40, 25};
  support::MemoryMachine machine(found);
  machine.clock = {8, 0, 0, 0};
  const std::vector<ScreenImage> screens = prank_screens(machine);
  ASSERT_EQ(screens.size(), 3U);
  EXPECT_EQ(differences(golden("intro-40.screen"), screens[0]), "");
  EXPECT_EQ(differences(golden("fake-v0.screen"), screens[1]), "");
  EXPECT_EQ(differences(golden("reveal-40.screen"), screens[2]), "");

  // Each pixel is doubled across: a full block fills its 18 pixels, its 9th
  // dot repeated; a left half block beside it fills 8, and a light shade
  // after that leaves its 9th dot dark.
  TextScreen screen;
  screen.reset(40);
  screen.shape_cursor(7, 7, false);
  const uint8_t blocks[] = {219, 221, 176};
  screen.write(0, 0, blocks, 3, 0x0F);
  const std::vector<uint32_t> frame = draw(screen);
  const uint32_t white = pixels::display_colour_pixel(PixelFormat::Rgba, 63);
  std::string line;
  for (int x = 0; x < 54; ++x) line += frame[5 * width + x] == white ? '#' : '.';
  EXPECT_EQ(line.substr(0, 36), "##########################..........");
  EXPECT_EQ(line.substr(52), "..");
}

// Line by line, whether the 9th dot of a cell shows its foreground: '#', or
// its background: '.'; '8' where it copies the 8th dot's foreground.
std::string ninth_dots(const std::vector<uint32_t>& frame, int column, uint32_t foreground) {
  std::string dots;
  for (int line = 0; line < 16; ++line) {
    const uint32_t eighth = frame[line * width + column * 9 + 7];
    const uint32_t ninth = frame[line * width + column * 9 + 8];
    dots += ninth != foreground ? '.' : eighth == foreground ? '8' : '#';
  }
  return dots;
}

TEST(Raster, OnlyTheLineDrawingCharactersCarryTheirEighthDotIntoTheNinth) {
  TextScreen screen;
  screen.shape_cursor(7, 7, false);
  // C0h-DFh repeat the 8th dot: horizontal lines, full and half blocks join.
  // Everything else leaves a gap: the shades, the single-line corner BFh
  // just before the range and the alpha E0h just after, letters.
  const uint8_t codes[] = {0xC0, 0xC4, 0xCD, 0xDB, 0xDE, 0xDF, 0xB0, 0xB2, 0xBF, 0xE0, 'M', 0xFF};
  screen.write(0, 0, codes, sizeof codes, 0x1E);
  const std::vector<uint32_t> frame = draw(screen);
  const uint32_t yellow = pixels::display_colour_pixel(PixelFormat::Rgba, 62);
  std::string eighth_dot_set;
  for (size_t i = 0; i < sizeof codes; ++i) {
    const std::string ninth = ninth_dots(frame, static_cast<int>(i), yellow);
    std::string expected;
    for (int line = 0; line < 16; ++line) {
      const bool eighth = (pixels::glyph(codes[i])[line] & 1) != 0;
      expected += i < 6 && eighth ? '8' : '.';
    }
    EXPECT_EQ(ninth, expected) << "code " << int{codes[i]};
  }
  EXPECT_EQ(ninth_dots(frame, 3, yellow), "8888888888888888");  // the full block
  EXPECT_NE(ninth_dots(frame, 7, yellow).find('.'), std::string::npos);
}

TEST(Raster, APaletteChangeRecoloursEveryCellThatUsesTheEntry) {
  TextScreen screen;
  const uint8_t text[] = {'A', 'B', 'C'};
  screen.fill_rows(0, 24, 0x07);       // entry 0 as background
  screen.write(3, 10, text, 3, 0x70);  // entry 0 as foreground
  screen.write(4, 10, text, 3, 0x1E);  // entry 0 unused
  screen.set_palette_entry(0, 1);
  const ScreenImage blue = read_back(screen);
  EXPECT_EQ(blue.at(1, 1).background, 1);
  EXPECT_EQ(blue.at(25, 80).background, 1);
  EXPECT_EQ(blue.at(4, 11).foreground, 1);
  EXPECT_EQ(blue.at(4, 11).background, 7);
  EXPECT_EQ(blue.at(5, 11).foreground, 62);  // yellow on blue, by entries 14 and 1
  EXPECT_EQ(blue.at(5, 11).background, 1);

  screen.set_palette_entry(0, 0);
  const ScreenImage black = read_back(screen);
  EXPECT_EQ(black.at(1, 1).background, 0);
  EXPECT_EQ(black.at(4, 11).foreground, 0);
  EXPECT_EQ(black.at(4, 11).code, 'A');
  EXPECT_EQ(black.at(5, 11), blue.at(5, 11));

  const uint8_t all_red[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  screen.set_palette(all_red, 0);
  EXPECT_EQ(read_back(screen).at(5, 11), (support::SeenCell{' ', 4, 4}));
}

TEST(Raster, TheMarginTakesPaletteEntryZeroAsItIsNow) {
  TextScreen screen;
  EXPECT_EQ(pixels::margin_colour(screen), (pc::Rgb{0, 0, 0}));  // the intro: black
  screen.set_palette_entry(0, 1);
  EXPECT_EQ(pixels::margin_colour(screen), (pc::Rgb{0, 0, 0xAA}));  // the fake screen: blue
  // The same colour as a cleared cell's background in that frame.
  screen.fill_rows(0, 24, 0x07);
  const pc::Rgb margin = pixels::margin_colour(screen);
  EXPECT_EQ(draw(screen)[0],
            pixels::pack_pixel(PixelFormat::Rgba, margin.red, margin.green, margin.blue));
  screen.set_palette_entry(0, 0);
  EXPECT_EQ(pixels::margin_colour(screen), (pc::Rgb{0, 0, 0}));  // the reveal: black again
}

// The cell's 16 lines, each as whether the cursor's colour fills it.
std::string covered_lines(const std::vector<uint32_t>& frame, int row, int column,
                          uint32_t cursor_pixel) {
  std::string lines;
  for (int line = 0; line < 16; ++line) {
    bool full = true;
    for (int dot = 0; dot < 9; ++dot) {
      full = full && frame[(row * 16 + line) * width + column * 9 + dot] == cursor_pixel;
    }
    lines += full ? '#' : '.';
  }
  return lines;
}

TEST(Raster, TheCursorCoversItsScanLinesInTheCellsForegroundWhileShown) {
  struct Case {
    uint8_t start = 0, stop = 0;
    bool visible = false;
    BlinkPhase phase;
    const char* lines = nullptr;
  };
  const Case cases[] = {
      {7, 7, true, all_shown, "..............##"},  // the standard underline
      {6, 7, true, all_shown, "............####"},
      {0, 7, true, all_shown, "################"},
      {0, 0, true, all_shown, "##.............."},
      {12, 13, true, all_shown, "............##.."},  // lines of the 16-line cell
      {13, 31, true, all_shown, ".............###"},
      {5, 3, true, all_shown, "................"},    // start after stop: none
      {16, 31, true, all_shown, "................"},  // below the cell
      {7, 7, false, all_shown, "................"},
      {7, 7, true, {false, true}, "................"},  // the blink's off phase
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.fill_rows(0, 24, 0x1C);  // light red on blue: the cursor is light red
    screen.place_cursor(23, 5);
    screen.shape_cursor(c.start, c.stop, c.visible);
    const std::vector<uint32_t> frame = draw(screen, c.phase);
    const uint32_t light_red = pixels::display_colour_pixel(PixelFormat::Rgba, 60);
    EXPECT_EQ(covered_lines(frame, 23, 5, light_red), c.lines)
        << int{c.start} << "," << int{c.stop};
    EXPECT_EQ(covered_lines(frame, 23, 6, light_red), "................");
  }

  // Over a glyph the cursor reads back where it is, the glyph still known.
  TextScreen screen;
  const uint8_t g = 'g';
  screen.write(9, 79, &g, 1, 0x07);
  screen.place_cursor(9, 79);
  const ScreenImage image = read_back(screen);
  EXPECT_TRUE(image.cursor_visible);
  EXPECT_EQ(image.cursor_row, 10);
  EXPECT_EQ(image.cursor_column, 80);
  EXPECT_EQ(image.at(10, 80).code, 'g');
}

TEST(Raster, BlinkPhasesTurnEverySixteenFramesTheTextAtHalfTheCursorsRate) {
  std::string cursor, text;
  for (uint32_t frame = 0; frame < 128; frame += 8) {
    cursor += pixels::blink_phase(frame).cursor_shown ? '#' : '.';
    text += pixels::blink_phase(frame).blinking_text_shown ? '#' : '.';
  }
  EXPECT_EQ(cursor, "##..##..##..##..");
  EXPECT_EQ(text, "####....####....");
}

TEST(Raster, TheBlinkBitHidesTheGlyphInTheOffPhaseAndNeverBrightensTheBackground) {
  TextScreen screen;
  const uint8_t text[] = {'H', 'i'};
  screen.write(0, 0, text, 2, 0x9C);  // blinking light red on blue
  screen.write(0, 2, text, 2, 0x1C);  // the same, steady
  screen.shape_cursor(7, 7, false);
  const ScreenImage on = read_back(screen, {true, true});
  EXPECT_EQ(on.at(1, 1), (support::SeenCell{'H', 60, 1}));
  EXPECT_EQ(on.at(1, 3), (support::SeenCell{'H', 60, 1}));
  const ScreenImage off = read_back(screen, {true, false});
  EXPECT_EQ(off.at(1, 1), (support::SeenCell{' ', 1, 1}));
  EXPECT_EQ(off.at(1, 2), (support::SeenCell{' ', 1, 1}));
  EXPECT_EQ(off.at(1, 3), (support::SeenCell{'H', 60, 1}));
}

TEST(Raster, PixelsHoldTheirBytesInTheOrderTheFormatNames) {
  // Display colour 20, brown: red 0xAA, green 0x55, blue 0.
  const uint32_t rgba = pixels::display_colour_pixel(PixelFormat::Rgba, 20);
  const uint32_t bgra = pixels::display_colour_pixel(PixelFormat::Bgra, 20);
  uint8_t bytes[4];
  std::memcpy(bytes, &rgba, 4);
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
            (std::vector<int>{0xAA, 0x55, 0x00, 0xFF}));
  std::memcpy(bytes, &bgra, 4);
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
            (std::vector<int>{0x00, 0x55, 0xAA, 0xFF}));

  // The whole frame is written, in the format asked for.
  TextScreen screen;
  screen.fill_rows(0, 24, 0x60);
  screen.shape_cursor(7, 7, false);
  for (uint32_t p : draw(screen, all_shown, PixelFormat::Bgra)) ASSERT_EQ(p, bgra);
}

TEST(Raster, RedrawingSomeCellsLeavesTheRestAndMatchesAWholeDraw) {
  TextScreen screen;
  const uint8_t text[] = {'b', 'l', 'i', 'n', 'k'};
  screen.write(3, 76, text, 5, 0x9F);  // blinking, clipped at the right edge
  screen.place_cursor(23, 0);
  const BlinkPhase off{false, false};
  std::vector<uint32_t> frame = draw(screen);
  const std::vector<uint32_t> before = frame;
  pixels::draw_text_frame_cells(screen, off, PixelFormat::Rgba, {3, 76, 1, 10}, frame.data());
  pixels::draw_text_frame_cells(screen, off, PixelFormat::Rgba, {23, 0, 1, 1}, frame.data());
  const std::vector<uint32_t> whole = draw(screen, off);
  EXPECT_EQ(frame, whole);
  // Cells outside the areas were not drawn: the cursor's cell of a phase
  // that hides it, redrawn alone, changes only that cell.
  frame = before;
  pixels::draw_text_frame_cells(screen, off, PixelFormat::Rgba, {23, 0, 1, 1}, frame.data());
  int changed = 0;
  for (size_t i = 0; i < frame.size(); ++i) changed += frame[i] != before[i] ? 1 : 0;
  EXPECT_EQ(changed, 2 * 9);  // the underline's two lines
  EXPECT_EQ(pixels::text_frame_rect(screen, {23, 0, 1, 1}), (pixels::FrameRect{0, 368, 9, 16}));
  screen.reset(40);
  EXPECT_EQ(pixels::text_frame_rect(screen, {2, 3, 1, 2}), (pixels::FrameRect{54, 32, 36, 16}));
}

}  // namespace
