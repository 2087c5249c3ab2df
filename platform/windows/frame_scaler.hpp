// The text frame enlarged to the monitor's pixels, as the shared fit says:
// by nearest neighbour to its largest whole multiple, then smoothed
// (bilinear) to its rectangle, so the monitor pixel at the centre of each
// text pixel has exactly its colour; below two monitor pixels a text pixel,
// by nearest neighbour with no colour mixed. Along an axis where the
// rectangle is smaller than the frame (a 640x480 monitor), the frame is
// reduced smoothly (bilinear) instead, so that no line of a glyph is lost.
// Any part can be drawn on its own and comes out as it does in the whole,
// so a blink redraws one cell. Plain integer code with no system call,
// tested on any host.
#pragma once

#include <stdint.h>

#include "platform/pixels/frame_fit.hpp"

namespace win {

// The largest monitor side the scaler takes, in pixels.
inline constexpr int max_monitor_side = 16384;

class FrameScaler {
 public:
  // Where one monitor pixel takes its colour from along one axis: text
  // pixels `first` and `second`, `weight` 256ths of the second mixed in.
  struct Tap {
    uint16_t first;
    uint16_t second;
    uint16_t weight;
  };
  // The scaler's tables, about 200 KB: plain storage that the owner
  // provides, such as zeroed pages, so that no program file carries it.
  struct Tables {
    Tap across[max_monitor_side];
    Tap down[max_monitor_side];
  };

  // Draws nothing until it has tables and a fit.
  void use_tables(Tables* tables) { tables_ = tables; }

  // Takes the fit whose frame rectangle the scaler fills; false, and
  // nothing to draw, when the rectangle is empty or larger than
  // max_monitor_side, or there are no tables.
  bool set_fit(const pixels::FrameFit& fit);

  // Writes the monitor pixels left..right-1 across and top..bottom-1 down
  // of the frame's rectangle (counted from its corner, clipped to it) from
  // `frame` (text_frame_width x text_frame_height pixels) into `out`, a
  // picture of the rectangle's size, row by row.
  void scale(const uint32_t* frame, int left, int top, int right, int bottom, uint32_t* out) const;

 private:
  static void set_taps(Tap* taps, int monitor, int text, int whole, bool smooth);

  Tables* tables_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace win
