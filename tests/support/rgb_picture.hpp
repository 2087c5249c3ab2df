// A picture as the screen readers take it, whatever it was taken from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

// `width` x `height` pixels, row by row, each 0xRRGGBB.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace support
