// What a person sees on a text screen: each cell's character and its visible
// colours (display colours, after the palette), and the cursor. Every machine
// test, in memory, in a terminal or on an emulated PC, reduces its screen to
// one of these and compares it with a golden fixture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/text_screen.hpp"

namespace support {

struct SeenCell {
  uint8_t code = ' ';
  uint8_t foreground = 7;  // display colour, EGA numbering 0-63
  uint8_t background = 0;
  bool operator==(const SeenCell&) const = default;
};

struct ScreenImage {
  int columns = 80;
  int rows = 25;
  std::vector<SeenCell> cells = std::vector<SeenCell>(80 * 25);
  int cursor_row = 1;  // counted from 1
  int cursor_column = 1;
  bool cursor_visible = false;

  SeenCell& at(int row, int column) { return cells[(row - 1) * columns + (column - 1)]; }
  const SeenCell& at(int row, int column) const {
    return cells[(row - 1) * columns + (column - 1)];
  }
  // The characters of one row (counted from 1), trailing blanks kept.
  std::string row_text(int row) const;
};

// True when row `row` (counted from 1) starts with `text`.
bool row_starts_with(const ScreenImage& screen, int row, const std::string& text);

// All rows as text, each between bars, for failure messages.
std::string screen_text(const ScreenImage& screen);

// What `screen` shows: each cell's character in the display colours its
// attribute takes through the screen's palette, and the cursor.
ScreenImage image_of(const pc::TextScreen& screen);

// A golden screen fixture, as stored in tests/prank/golden/*.screen:
//
//   # comment lines start with '#'
//   clock 15 05 00 00        optional: the clock reading at start, h m s hundredths
//   cursor 24 1 visible      row, column, "visible" or "hidden"
//   legend W 63 1            a letter for a (foreground, background) pair of display colours
//   text                     then one line per row: |<exactly `columns` characters>|
//   colours                  then one line per row: |<one legend letter per cell>|
//
// The size is taken from the lines: 25 rows of 80 cells in every prank fixture.
struct Golden {
  ScreenImage image;
  bool has_clock = false;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Reads a fixture; throws std::runtime_error with the file and line on a
// malformed one.
Golden load_golden(const std::string& path);

// The folder that holds the golden fixtures (set by the build).
std::string golden_dir();

// A readable account of every cell where two images differ (empty when they
// are equal), for test failure messages.
std::string differences(const ScreenImage& expected, const ScreenImage& actual);

}  // namespace support
