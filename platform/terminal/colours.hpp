// The 64 display colours of the EGA scheme, and how a terminal is told to
// show one of them at the colour depth it offers.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

enum class ColourDepth : uint8_t {
  None,        // no colours: cells show in the terminal's own colours
  Indexed16,   // the 16 standard colours (SGR 30-37, 90-97)
  Indexed256,  // the 256-colour palette: its 6x6x6 cube and grey ramp
  Direct,      // 24-bit colour
};

// The RGB of display colour `colour` (0-63): bits 0-2 add blue, green and
// red at two thirds, bits 3-5 at one third.
Rgb ega_rgb(uint8_t colour);

// The value a terminal of `depth` is sent for display colour `colour`:
// packed RGB for Direct, a palette index otherwise. Two display colours with
// the same value look the same on that terminal.
uint32_t terminal_colour(ColourDepth depth, uint8_t colour);

// The inverse for the 24-bit form: the display colour whose RGB is `rgb`,
// or -1 when no display colour has it.
int ega_colour_for_rgb(Rgb rgb);

// Appends the SGR parameters (no ESC [ and no final m) that select
// `value` (from terminal_colour) as foreground or background.
void append_colour_parameters(std::string& out, ColourDepth depth, uint32_t value, bool background);

}  // namespace terminal
