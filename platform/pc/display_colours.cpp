/*
 * Converts between six-bit display colours and RGB, the inverse being a search through the forward
 * conversion.
 */
#include "platform/pc/display_colours.hpp"

namespace pc {
namespace {

constexpr uint8_t two_thirds = 0xAA;
constexpr uint8_t one_third = 0x55;

constexpr uint8_t level(uint8_t colour, int strong_bit, int weak_bit) {
  // Both bits together add up to 0xFF, so a channel has four levels: 0, 0x55, 0xAA and 0xFF.
  return static_cast<uint8_t>(((colour >> strong_bit) & 1 ? two_thirds : 0) +
                              ((colour >> weak_bit) & 1 ? one_third : 0));
}

}  // namespace

Rgb ega_rgb(uint8_t colour) {
  return Rgb{level(colour, 2, 5), level(colour, 1, 4), level(colour, 0, 3)};
}

int ega_colour_for_rgb(Rgb rgb) {
  for (int c = 0; c < 64; ++c) {
    if (ega_rgb(static_cast<uint8_t>(c)) == rgb) return c;
  }
  return -1;
}

}  // namespace pc
