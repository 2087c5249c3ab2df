// A screen checked from several pictures of it taken in turn, as
// screenshots catch a blinking cursor: every picture must show the expected
// cells, and the cursor shows in its place only.
#pragma once

#include <string>
#include <vector>

#include "tests/support/frame_reader.hpp"
#include "tests/support/screen_image.hpp"

namespace support {

// How the screen at `placement` in each of `shots` differs from `expected`
// (a golden fixture or the in-memory machine's screen), cell for cell and
// colour for colour; a visible cursor must show at its place in at least
// one shot and elsewhere in none, a hidden one in none. Empty when they
// agree. The cells are read in `font`.
std::string shot_differences(const ScreenImage& expected, const std::vector<RgbPicture>& shots,
                             const ScreenPlacement& placement, const ScreenFont& font = own_font());

}  // namespace support
