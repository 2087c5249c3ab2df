#include "tests/support/frame_reader.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/font.hpp"

namespace support {
namespace {

constexpr int dots_across = 8;
constexpr int lines = 16;
constexpr int rows = 25;

// A cell as display colours, line by line, dot by dot.
using CellPattern = std::array<std::array<uint8_t, dots_across>, lines>;

struct Reading {
  SeenCell cell;
  int cursor_lines = 0;  // how many lines the cursor covers; 0 for none
};

// Codes in the order a reading prefers them.
std::array<uint8_t, 256> reading_order() {
  std::array<uint8_t, 256> order{};
  size_t n = 0;
  for (int code = 32; code < 127; ++code) order[n++] = static_cast<uint8_t>(code);
  for (int code = 0; code < 32; ++code) order[n++] = static_cast<uint8_t>(code);
  for (int code = 127; code < 256; ++code) order[n++] = static_cast<uint8_t>(code);
  return order;
}

// How `code` in `fg` on `bg` draws `pattern`: -1 when it does not, else the
// number of lines a cursor covers on top of it. The cursor's lines are
// whole lines of `fg` in one run.
int lines_covered(const CellPattern& pattern, uint8_t code, uint8_t fg, uint8_t bg) {
  const uint8_t* glyph = pixels::glyph(code);
  std::array<bool, lines> whole_fg{};
  int first = -1, last = -1;
  for (int line = 0; line < lines; ++line) {
    bool drawn = true;
    whole_fg[line] = true;
    for (int dot = 0; dot < dots_across; ++dot) {
      const uint8_t want = (glyph[line] & (0x80 >> dot)) != 0 ? fg : bg;
      drawn = drawn && pattern[line][dot] == want;
      whole_fg[line] = whole_fg[line] && pattern[line][dot] == fg;
    }
    if (drawn) continue;
    if (first < 0) first = line;
    last = line;
  }
  if (first < 0) return 0;
  for (int line = first; line <= last; ++line) {
    if (!whole_fg[line]) return -1;
  }
  return last - first + 1;
}

std::optional<Reading> read_pattern(const CellPattern& pattern) {
  uint8_t colours[2] = {pattern[0][0], pattern[0][0]};
  for (const auto& line : pattern) {
    for (uint8_t c : line) {
      if (c == colours[0] || c == colours[1]) continue;
      if (colours[1] != colours[0]) return std::nullopt;
      colours[1] = c;
    }
  }
  if (colours[0] == colours[1]) return Reading{SeenCell{' ', colours[0], colours[0]}, 0};
  static const std::array<uint8_t, 256> order = reading_order();
  std::optional<Reading> best;
  for (uint8_t code : order) {
    for (int pair = 0; pair < 2; ++pair) {
      const uint8_t fg = colours[pair], bg = colours[1 - pair];
      const int covered = lines_covered(pattern, code, fg, bg);
      if (covered < 0 || (best && best->cursor_lines <= covered)) continue;
      best = Reading{SeenCell{code, fg, bg}, covered};
      if (covered == 0) return best;
    }
  }
  return best;
}

// How `cell` reads with no cursor over it.
SeenCell canonical(const SeenCell& cell) {
  CellPattern pattern{};
  const uint8_t* glyph = pixels::glyph(cell.code);
  for (int line = 0; line < lines; ++line) {
    for (int dot = 0; dot < dots_across; ++dot) {
      pattern[line][dot] = (glyph[line] & (0x80 >> dot)) != 0 ? cell.foreground : cell.background;
    }
  }
  return read_pattern(pattern)->cell;
}

std::string cell_name(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

}  // namespace

ScreenImage read_text_screen(const RgbPicture& picture, const ScreenPlacement& placement) {
  ScreenImage image;
  image.columns = placement.columns;
  image.rows = rows;
  image.cells.assign(static_cast<size_t>(image.columns) * rows, SeenCell{});
  image.cursor_visible = false;
  image.cursor_row = image.cursor_column = 1;
  const int dot_width = placement.scale * (placement.columns == 40 ? 2 : 1);
  const int dot_height = placement.scale;
  if (placement.left + image.columns * dots_across * dot_width > picture.width ||
      placement.top + rows * lines * dot_height > picture.height) {
    throw std::runtime_error("the screen does not fit in the picture");
  }
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      CellPattern pattern{};
      for (int line = 0; line < lines; ++line) {
        for (int dot = 0; dot < dots_across; ++dot) {
          const int x0 = placement.left + ((column - 1) * dots_across + dot) * dot_width;
          const int y0 = placement.top + ((row - 1) * lines + line) * dot_height;
          const uint32_t rgb = picture.at(x0, y0);
          for (int y = y0; y < y0 + dot_height; ++y) {
            for (int x = x0; x < x0 + dot_width; ++x) {
              if (picture.at(x, y) != rgb) {
                throw std::runtime_error("a dot of uneven colour at " + cell_name(row, column));
              }
            }
          }
          const int colour = pc::ega_colour_for_rgb(pc::Rgb{static_cast<uint8_t>(rgb >> 16),
                                                            static_cast<uint8_t>(rgb >> 8),
                                                            static_cast<uint8_t>(rgb)});
          if (colour < 0) {
            throw std::runtime_error("a colour that is no display colour at " +
                                     cell_name(row, column));
          }
          pattern[line][dot] = static_cast<uint8_t>(colour);
        }
      }
      const std::optional<Reading> reading = read_pattern(pattern);
      if (!reading) {
        throw std::runtime_error("no glyph draws the cell at " + cell_name(row, column));
      }
      image.at(row, column) = reading->cell;
      if (reading->cursor_lines > 0) {
        // The cursor's colour is the foreground even of a blank cell, which
        // shows no foreground otherwise.
        image.at(row, column) = canonical(reading->cell);
        image.cursor_visible = true;
        image.cursor_row = row;
        image.cursor_column = column;
      }
    }
  }
  return image;
}

ScreenImage as_read(ScreenImage image) {
  for (SeenCell& cell : image.cells) {
    CellPattern pattern{};
    const uint8_t* glyph = pixels::glyph(cell.code);
    for (int line = 0; line < lines; ++line) {
      for (int dot = 0; dot < dots_across; ++dot) {
        pattern[line][dot] = (glyph[line] & (0x80 >> dot)) != 0 ? cell.foreground : cell.background;
      }
    }
    cell = read_pattern(pattern)->cell;
  }
  if (!image.cursor_visible) image.cursor_row = image.cursor_column = 1;
  return image;
}

}  // namespace support
