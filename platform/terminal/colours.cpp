/*
 * Maps a display colour to the value a terminal of a given depth takes, and writes such a value as
 * SGR parameters. Direct colour packs the RGB, while the palette depths search for the entry at
 * the smallest squared RGB distance. The value does not record its depth, so both steps must be
 * given the same one.
 */
#include "platform/terminal/colours.hpp"

#include <array>

#include "platform/terminal/decimal.hpp"

namespace terminal {
namespace {

// The standard 16 colours, in the terminal's order (black, red, green,
// yellow, blue, magenta, cyan, white, then the bright ones), as the PC
// shows them.
constexpr std::array<uint8_t, 16> ansi_as_ega = {0,  4,  2,  20, 1,  5,  3,  7,
                                                 56, 60, 58, 62, 57, 61, 59, 63};

// The levels of the 256-colour palette's 6x6x6 cube.
constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};

// No square root is needed, since only the order of distances counts. The largest result, 3 * 255
// * 255 = 195075, fits an int easily.
int square_distance(Rgb a, int r, int g, int b) {
  const int dr = a.red - r, dg = a.green - g, db = a.blue - b;
  return dr * dr + dg * dg + db * db;
}

// Returns the terminal's index, not the display colour's number: display colour 4 gives 1. On a
// tie the lower index stays.
uint32_t nearest_of_16(Rgb rgb) {
  uint32_t best = 0;
  int best_distance = 1 << 30;
  for (uint32_t i = 0; i < ansi_as_ega.size(); ++i) {
    const Rgb c = ega_rgb(ansi_as_ega[i]);
    const int d = square_distance(rgb, c.red, c.green, c.blue);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

// Returns the index of the level, not the level: 170 gives 3 (175). A tie keeps the lower one, so
// 115 gives 1 (95).
int nearest_cube_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if ((v - cube_levels[i]) * (v - cube_levels[i]) <
        (v - cube_levels[best]) * (v - cube_levels[best])) {
      best = i;
    }
  }
  return best;
}

// Entries 0-15 of the 256 palette are left out: terminals let users
// redefine them, while the cube and the grey ramp are fixed.
uint32_t nearest_of_256(Rgb rgb) {
  // Channels add to the distance independently, so the nearest level in each gives the nearest
  // cube entry. RGB 170, 85, 0 gives levels 3, 1, 0 and entry 16 + 108 + 6 = 130.
  const int r = nearest_cube_level(rgb.red), g = nearest_cube_level(rgb.green),
            b = nearest_cube_level(rgb.blue);
  uint32_t best = static_cast<uint32_t>(16 + 36 * r + 6 * g + b);
  int best_distance = square_distance(rgb, cube_levels[r], cube_levels[g], cube_levels[b]);
  // A grey wins only when strictly nearer than the cube entry. RGB 85, 85, 85 is 300 from cube
  // entry 59 but 27 from grey 88, so the result is 240.
  for (int i = 0; i < 24; ++i) {
    const int grey = 8 + 10 * i;
    const int d = square_distance(rgb, grey, grey, grey);
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<uint32_t>(232 + i);
    }
  }
  return best;
}

}  // namespace

uint32_t terminal_colour(ColourDepth depth, uint8_t colour) {
  const Rgb rgb = ega_rgb(colour & 63);
  switch (depth) {
    case ColourDepth::Direct:
      return (uint32_t{rgb.red} << 16) | (uint32_t{rgb.green} << 8) | rgb.blue;
    case ColourDepth::Indexed256:
      return nearest_of_256(rgb);
    case ColourDepth::Indexed16:
      return nearest_of_16(rgb);
    case ColourDepth::None:
      break;
  }
  return 0;
}

void append_colour_parameters(std::string& out, ColourDepth depth, uint32_t value,
                              bool background) {
  // Tested before the depth, so the terminal's own colours can be selected at every depth, None
  // included.
  if (value == own_colour) {
    out += background ? "49" : "39";
    return;
  }
  switch (depth) {
    case ColourDepth::Direct:
      out += background ? "48;2;" : "38;2;";
      append_decimal(out, value >> 16);
      out.push_back(';');
      append_decimal(out, (value >> 8) & 0xFF);
      out.push_back(';');
      append_decimal(out, value & 0xFF);
      return;
    case ColourDepth::Indexed256:
      out += background ? "48;5;" : "38;5;";
      append_decimal(out, value);
      return;
    case ColourDepth::Indexed16:
      // Values 8 to 15 use the bright ranges: 12 as foreground gives 94, and 3 as background gives
      // 43.
      append_decimal(out,
                     (value < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + value % 8);
      return;
    case ColourDepth::None:
      return;
  }
}

}  // namespace terminal
