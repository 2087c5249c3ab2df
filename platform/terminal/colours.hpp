// How a terminal is told to show one of the 64 display colours at the
// colour depth it offers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/display_colours.hpp"

namespace terminal {

// The display colours' RGB, under the names the terminal uses.
using pc::ega_colour_for_rgb;
using pc::ega_rgb;
using pc::Rgb;

enum class ColourDepth : uint8_t {
  None,        // no colours: cells show in the terminal's own colours
  Indexed16,   // the 16 standard colours (SGR 30-37, 90-97)
  Indexed256,  // the 256-colour palette: its 6x6x6 cube and grey ramp
  Direct,      // 24-bit colour
};

// The value a terminal of `depth` is sent for display colour `colour`:
// packed RGB for Direct, a palette index otherwise. Two display colours with
// the same value look the same on that terminal.
uint32_t terminal_colour(ColourDepth depth, uint8_t colour);

// The terminal's own foreground or background, whatever it is set to: a
// value no display colour has at any depth.
inline constexpr uint32_t own_colour = 0xFFFFFFFF;

// Appends the SGR parameters (no ESC [ and no final m) that select
// `value` (from terminal_colour, or own_colour) as foreground or background.
void append_colour_parameters(std::string& out, ColourDepth depth, uint32_t value, bool background);

}  // namespace terminal
