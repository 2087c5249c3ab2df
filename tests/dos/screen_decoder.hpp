// Turns DOSBox screenshots back into cells: each cell's pixels are matched
// against a glyph atlas read off GLYPHS.COM's screen on the same machine, and
// its two colours are named by the EGA scheme's 64 display colours.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/dos/emulator.hpp"
#include "tests/support/screen_image.hpp"

namespace dos_test {

class GlyphAtlas {
 public:
  // Reads the glyph sheet (code c at row c / 80, column c % 80, light grey on
  // black, everything else blank). Nothing when the shot does not show it.
  static std::optional<GlyphAtlas> read(const Screenshot& shot, int columns = 80, int rows = 25);

  // Whether `shot` has the size of the glyph sheet's shot: a failed shot,
  // or one taken while the emulator's window changes size, does not.
  bool fits(const Screenshot& shot) const {
    return shot.width == sheet_width_ && shot.height == sheet_height_ &&
           shot.rgb.size() == static_cast<size_t>(shot.width) * shot.height * 3;
  }
  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }
  // The code whose glyph lights exactly the pixels of `mask` (one '1' or '0'
  // per pixel, row by row); nothing for an unknown pattern.
  std::optional<uint8_t> code_of(const std::string& mask) const;

 private:
  int sheet_width_ = 0;
  int sheet_height_ = 0;
  int cell_width_ = 8;
  int cell_height_ = 16;
  std::map<std::string, uint8_t> codes_;
};

// The EGA display colour (0-63) nearest to a pixel: each channel in quarters
// of full strength, two thirds adding the primary bit and one third the
// secondary bit.
uint8_t display_colour(uint32_t rgb);

// What the screen shows, decoded from shots taken a little apart, each of
// which the atlas fits: a cell that
// changes between them holds the blinking cursor, and is read from the shot
// where it shows the least ink. A cell that no glyph explains reads as '?'.
// `changing`, when given, receives the number of cells that changed: more
// than one means the screen itself changed while the shots were taken. A
// screen of fewer columns than the shots' width holds has its dots
// stretched, as 40 columns are on a screen as wide as 80.
support::ScreenImage decode(const std::vector<Screenshot>& shots, const GlyphAtlas& atlas,
                            int columns = 80, int rows = 25, int* changing = nullptr);

// The form two screens are compared in: a cell whose glyph shows no ink, or
// whose colours are equal, shows only one colour, so it becomes a space with
// that colour as both foreground and background; a full block likewise.
support::ScreenImage canonical(const support::ScreenImage& image);

}  // namespace dos_test
