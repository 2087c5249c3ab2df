/*
 * Recovers text cells from screenshots by comparing pixel patterns exactly with glyphs learned
 * from a sheet shot. An atlas has to be read first, since it supplies both the cell size and the
 * table from pattern to code. Decoding then cuts each shot into cells, looks up each cell's
 * pattern, merges the shots into one image and puts that into canonical form. Atlas and lookup
 * build their patterns with the same helpers, so pixel order and polarity agree.
 */
#include "tests/dos/screen_decoder.hpp"

#include <algorithm>
#include <array>

namespace dos_test {
namespace {

constexpr uint8_t full_block = 219;

bool is_blank_glyph(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

struct CellPixels {
  std::vector<uint32_t> pixels;
  // One character per pixel in the order cell_pixels stored them, '1' where the pixel has exactly
  // this colour. The string is the atlas key, so a change of order here or there must reach both
  // the sheet and the decoded cells.
  std::string mask_of(uint32_t colour) const {
    std::string mask(pixels.size(), '0');
    for (size_t i = 0; i < pixels.size(); ++i) mask[i] = pixels[i] == colour ? '1' : '0';
    return mask;
  }
  // The colours in order of how many pixels show them, most first.
  std::vector<std::pair<uint32_t, int>> colours() const {
    std::map<uint32_t, int> counts;
    for (uint32_t p : pixels) ++counts[p];
    std::vector<std::pair<uint32_t, int>> sorted(counts.begin(), counts.end());
    // Colours with equal counts come out in no guaranteed order, so callers must not take the
    // first for the background.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
  }
};

// The pixels of one cell, `width` by `height`; where each dot is `stretch`
// pixels wide (40 columns on a screen as wide as 80), one pixel of each dot.
CellPixels cell_pixels(const Screenshot& shot, int row, int column, int width, int height,
                       int stretch = 1) {
  CellPixels cell;
  cell.pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Only the horizontal position is stretched. With width 8 and stretch 2, column 3 is sampled
    // at x = 48, 50, ... 62, which gives a mask as wide as the atlas's own.
    for (int x = 0; x < width; ++x)
      cell.pixels.push_back(shot.pixel((column * width + x) * stretch, row * height + y));
  }
  return cell;
}

struct DecodedCell {
  support::SeenCell cell;
  int ink = 0;  // pixels not in the cell's most common colour
  bool known = true;
};

DecodedCell decode_cell(const CellPixels& pixels, const GlyphAtlas& atlas) {
  const auto colours = pixels.colours();
  DecodedCell decoded;
  const uint8_t main_colour = display_colour(colours[0].first);
  // A cell of one colour ends here as a space in that colour. A full block on the screen therefore
  // reads the same as a blank cell of its colour, and the atlas needs neither.
  decoded.cell = {' ', main_colour, main_colour};
  if (colours.size() == 1) return decoded;
  decoded.ink = static_cast<int>(pixels.pixels.size()) - colours[0].second;
  if (colours.size() > 2) {
    decoded.cell.code = '?';
    decoded.known = false;
    return decoded;
  }
  // Try each colour as the glyph's ink.
  for (int ink = 0; ink < 2; ++ink) {
    const uint32_t fg = colours[ink].first, bg = colours[1 - ink].first;
    if (const auto code = atlas.code_of(pixels.mask_of(fg))) {
      decoded.cell = {*code, display_colour(fg), display_colour(bg)};
      return decoded;
    }
  }
  decoded.cell.code = '?';
  decoded.known = false;
  return decoded;
}

}  // namespace

uint8_t display_colour(uint32_t rgb) {
  // Primary (two thirds) bits 0-2 and secondary (one third) bits 3-5, for
  // blue, green, red in that order.
  constexpr std::array<uint8_t, 4> primary = {0, 0, 1, 1};
  constexpr std::array<uint8_t, 4> secondary = {0, 1, 0, 1};
  uint8_t colour = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const int value = static_cast<int>(rgb >> (8 * channel) & 0xFF);
    // Rounds to the nearest of 0, 85, 170 and 255: 42 gives level 0 and 43 gives level 1. For
    // 0xAA5500, red is level 2 and sets bit 2, green is level 1 and sets bit 4, and the result is
    // 20.
    const int level = std::min(3, (value + 42) / 85);
    colour = static_cast<uint8_t>(colour | primary[level] << channel |
                                  secondary[level] << (channel + 3));
  }
  return colour;
}

std::optional<GlyphAtlas> GlyphAtlas::read(const Screenshot& shot, int columns, int rows) {
  // Cells must be a whole number of pixels in both directions, or the cuts between them would
  // drift across the sheet.
  if (shot.width == 0 || shot.width % columns != 0 || shot.height % rows != 0) return std::nullopt;
  GlyphAtlas atlas;
  atlas.sheet_width_ = shot.width;
  atlas.sheet_height_ = shot.height;
  atlas.cell_width_ = shot.width / columns;
  atlas.cell_height_ = shot.height / rows;
  const auto sheet_cell = [&](int code) {
    return cell_pixels(shot, code / columns, code % columns, atlas.cell_width_, atlas.cell_height_);
  };
  // The sheet is up when the full block is fully lit and the space is dark.
  const auto block = sheet_cell(full_block).colours();
  const auto space = sheet_cell(' ').colours();
  if (block.size() != 1 || space.size() != 1 || block[0].first == space[0].first)
    return std::nullopt;
  const uint32_t ink = block[0].first;
  // Printable codes first, so that where two glyphs look alike the text wins.
  for (int pass = 0; pass < 2; ++pass) {
    for (int code = 0; code < 256; ++code) {
      const bool printable = code >= 32 && code <= 126;
      if (printable != (pass == 0) || is_blank_glyph(static_cast<uint8_t>(code)) ||
          code == full_block) {
        continue;
      }
      // emplace keeps the code already stored for a mask, so the first pass beats the second, and
      // within a pass the lower code wins.
      atlas.codes_.emplace(sheet_cell(code).mask_of(ink), static_cast<uint8_t>(code));
    }
  }
  return atlas;
}

std::optional<uint8_t> GlyphAtlas::code_of(const std::string& mask) const {
  const auto found = codes_.find(mask);
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

// Needs at least one shot, because the first one sets the stretch and each cell takes its value
// from some shot.
support::ScreenImage decode(const std::vector<Screenshot>& shots, const GlyphAtlas& atlas,
                            int columns, int rows, int* changing) {
  int changed_cells = 0;
  support::ScreenImage image;
  image.columns = columns;
  image.rows = rows;
  image.cells.assign(static_cast<size_t>(columns) * rows, {});
  image.cursor_visible = false;
  // With 8-pixel atlas cells, a shot 640 wide gives 640 / (40 * 8) = 2 at 40 columns and 1 at 80.
  const int stretch = std::max(1, shots.front().width / (columns * atlas.cell_width()));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::optional<DecodedCell> best;
      bool changes = false;
      for (const auto& shot : shots) {
        const auto decoded = decode_cell(
            cell_pixels(shot, row, column, atlas.cell_width(), atlas.cell_height(), stretch),
            atlas);
        // Ink is compared as well as the cell, because two unknown patterns both read as '?' and
        // would otherwise pass for unchanged. On equal ink the earlier shot is kept.
        if (best && !(best->cell == decoded.cell && best->ink == decoded.ink)) changes = true;
        if (!best || decoded.ink < best->ink) best = decoded;
      }
      image.at(row + 1, column + 1) = best->cell;
      if (changes) {
        ++changed_cells;
        // When several cells change, the last one in reading order is left as the cursor position,
        // so that position means something only if the count is one.
        image.cursor_visible = true;
        image.cursor_row = row + 1;
        image.cursor_column = column + 1;
      }
    }
  }
  if (changing != nullptr) *changing = changed_cells;
  return canonical(image);
}

support::ScreenImage canonical(const support::ScreenImage& image) {
  support::ScreenImage result = image;
  for (auto& cell : result.cells) {
    // A full block shows only its foreground and a blank glyph only its background: with
    // foreground 7 and background 1, the block becomes a space in 7 and the blank a space in 1.
    // The cursor fields are copied unchanged.
    if (cell.code == full_block) {
      cell = {' ', cell.foreground, cell.foreground};
    } else if (is_blank_glyph(cell.code) || cell.foreground == cell.background) {
      cell = {' ', cell.background, cell.background};
    }
  }
  return result;
}

}  // namespace dos_test
