// The 64 display colours of a 64-colour PC display, as RGB. Freestanding:
// no library needed.
#pragma once

#include <stdint.h>

namespace pc {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The RGB of display colour `colour` (0-63; higher bits are ignored): bits
// 0-2 add blue, green and red at two thirds, bits 3-5 at one third.
Rgb ega_rgb(uint8_t colour);

// The inverse: the display colour whose RGB is `rgb`, or -1 when no display
// colour has it.
int ega_colour_for_rgb(Rgb rgb);

}  // namespace pc
