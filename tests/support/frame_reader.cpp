#include "tests/support/frame_reader.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/frame_fit.hpp"

namespace support {
namespace {

constexpr int max_dots = 9;
constexpr int max_lines = ScreenFont::max_lines;
constexpr int rows = 25;

// A cell as display colours, line by line, dot by dot; `lines` lines of
// `dots` (8 or 9) are used.
struct CellPattern {
  int dots = max_dots;
  int lines = max_lines;
  std::array<std::array<uint8_t, max_dots>, max_lines> colour{};
};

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

// Whether `code` sets dot `dot` of line `line`: the glyph's 8 dots, and a
// 9th that repeats the 8th for C0h-DFh only.
bool dot_set(const ScreenFont& font, uint8_t code, int line, int dot) {
  const uint8_t row = font.glyphs[code][line];
  if (dot < 8) return (row & (0x80 >> dot)) != 0;
  return code >= 0xC0 && code <= 0xDF && (row & 1) != 0;
}

CellPattern pattern_of(const SeenCell& cell, int dots, const ScreenFont& font) {
  CellPattern pattern;
  pattern.dots = dots;
  pattern.lines = font.lines;
  for (int line = 0; line < font.lines; ++line) {
    for (int dot = 0; dot < dots; ++dot) {
      pattern.colour[line][dot] =
          dot_set(font, cell.code, line, dot) ? cell.foreground : cell.background;
    }
  }
  return pattern;
}

// How `code` in `fg` on `bg` draws `pattern`: -1 when it does not, else the
// number of lines a cursor covers on top of it. The cursor's lines are
// whole lines of `fg` in one run.
int lines_covered(const CellPattern& pattern, const ScreenFont& font, uint8_t code, uint8_t fg,
                  uint8_t bg) {
  std::array<bool, max_lines> whole_fg{};
  int first = -1, last = -1;
  for (int line = 0; line < pattern.lines; ++line) {
    bool drawn = true;
    whole_fg[line] = true;
    for (int dot = 0; dot < pattern.dots; ++dot) {
      const uint8_t want = dot_set(font, code, line, dot) ? fg : bg;
      drawn = drawn && pattern.colour[line][dot] == want;
      whole_fg[line] = whole_fg[line] && pattern.colour[line][dot] == fg;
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

std::optional<Reading> read_pattern(const CellPattern& pattern, const ScreenFont& font) {
  uint8_t colours[2] = {pattern.colour[0][0], pattern.colour[0][0]};
  for (int line = 0; line < pattern.lines; ++line) {
    for (int dot = 0; dot < pattern.dots; ++dot) {
      const uint8_t c = pattern.colour[line][dot];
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
      const int covered = lines_covered(pattern, font, code, fg, bg);
      if (covered < 0 || (best && best->cursor_lines <= covered)) continue;
      best = Reading{SeenCell{code, fg, bg}, covered};
      if (covered == 0) return best;
    }
  }
  return best;
}

// How `cell` reads with no cursor over it.
SeenCell canonical(const SeenCell& cell, int dots, const ScreenFont& font) {
  return read_pattern(pattern_of(cell, dots, font), font)->cell;
}

std::string cell_name(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// The picture's pixel in which the centre of text pixel `index` (of `count`
// across a span of `size` pixels from `origin`) falls.
int centre_pixel(int origin, int size, int index, int count) {
  return origin + static_cast<int>((2 * static_cast<long long>(index) + 1) * size / (2LL * count));
}

}  // namespace

ScreenPlacement scaled_placement(int left, int top, int scale, int columns, int cell_width) {
  return {left, top, 80 * cell_width * scale, rows * max_lines * scale, columns, cell_width};
}

ScreenPlacement fitted_placement(int width, int height, int columns) {
  const pixels::FrameRect frame = pixels::fit_frame(width, height).frame;
  return {frame.x, frame.y, frame.width, frame.height, columns};
}

int margin_pixels_other_than(const RgbPicture& picture, const ScreenPlacement& placement,
                             uint32_t rgb) {
  int other = 0;
  for (int y = 0; y < picture.height; ++y) {
    const bool rows_inside = y >= placement.top && y < placement.top + placement.height;
    for (int x = 0; x < picture.width; ++x) {
      const bool inside =
          rows_inside && x >= placement.left && x < placement.left + placement.width;
      if (!inside && picture.at(x, y) != rgb) ++other;
    }
  }
  return other;
}

ScreenImage read_text_screen(const RgbPicture& picture, const ScreenPlacement& placement,
                             const ScreenFont& font) {
  ScreenImage image;
  image.columns = placement.columns;
  image.rows = rows;
  image.cells.assign(static_cast<size_t>(image.columns) * rows, SeenCell{});
  image.cursor_visible = false;
  image.cursor_row = image.cursor_column = 1;
  const int dots = placement.cell_width;
  if (dots != 8 && dots != 9) throw std::runtime_error("cells are 8 or 9 pixels wide");
  if (placement.left < 0 || placement.top < 0 || placement.width <= 0 || placement.height <= 0 ||
      placement.left + placement.width > picture.width ||
      placement.top + placement.height > picture.height) {
    throw std::runtime_error("the screen does not fit in the picture");
  }
  const int text_width = 80 * dots;  // text pixels across the frame
  const int pixel_width = placement.columns == 40 ? 2 : 1;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      CellPattern pattern;
      pattern.dots = dots;
      pattern.lines = font.lines;
      for (int line = 0; line < font.lines; ++line) {
        const int y = centre_pixel(placement.top, placement.height, (row - 1) * font.lines + line,
                                   rows * font.lines);
        for (int dot = 0; dot < dots; ++dot) {
          // At 40 columns a dot is two text pixels; read the first.
          const int text_x = ((column - 1) * dots + dot) * pixel_width;
          const int x = centre_pixel(placement.left, placement.width, text_x, text_width);
          const uint32_t rgb = picture.at(x, y);
          const int colour = pc::ega_colour_for_rgb(pc::Rgb{static_cast<uint8_t>(rgb >> 16),
                                                            static_cast<uint8_t>(rgb >> 8),
                                                            static_cast<uint8_t>(rgb)});
          if (colour < 0) {
            throw std::runtime_error("a colour that is no display colour at " +
                                     cell_name(row, column));
          }
          pattern.colour[line][dot] = static_cast<uint8_t>(colour);
        }
      }
      const std::optional<Reading> reading = read_pattern(pattern, font);
      if (!reading) {
        throw std::runtime_error("no glyph draws the cell at " + cell_name(row, column));
      }
      image.at(row, column) = reading->cell;
      if (reading->cursor_lines > 0) {
        // The cursor's colour is the foreground even of a blank cell, which
        // shows no foreground otherwise.
        image.at(row, column) = canonical(reading->cell, dots, font);
        image.cursor_visible = true;
        image.cursor_row = row;
        image.cursor_column = column;
      }
    }
  }
  return image;
}

ScreenImage as_read(ScreenImage image, int cell_width, const ScreenFont& font) {
  for (SeenCell& cell : image.cells) cell = canonical(cell, cell_width, font);
  if (!image.cursor_visible) image.cursor_row = image.cursor_column = 1;
  return image;
}

}  // namespace support
