// The text frame enlarged to the display's pixels, as the shared fit says:
// by nearest neighbour to its largest whole multiple, then smoothed
// (bilinear) to its rectangle, so the display pixel at the centre of each
// text pixel has exactly its colour; below two display pixels a text pixel,
// by nearest neighbour with no colour mixed. Any part can be drawn on its
// own and comes out as it does in the whole, so a blink redraws one cell.
// Plain integer code with no system call, tested on any host.
#pragma once

#include <stdint.h>

#include "platform/pixels/frame_fit.hpp"

namespace win {

// The largest display side the scaler takes, in pixels.
inline constexpr int max_display_side = 16384;

class FrameScaler {
 public:
  // Draws nothing until set_fit(). Large (about 200 KB): keep it on the
  // heap or in zeroed pages.
  // Takes the fit whose frame rectangle the scaler fills; false, and
  // nothing to draw, when the rectangle is empty or larger than
  // max_display_side.
  bool set_fit(const pixels::FrameFit& fit);

  // Writes the display pixels left..right-1 across and top..bottom-1 down
  // of the frame's rectangle (counted from its corner, clipped to it) from
  // `frame` (text_frame_width x text_frame_height pixels) into `out`, a
  // picture of the rectangle's size, row by row.
  void scale(const uint32_t* frame, int left, int top, int right, int bottom, uint32_t* out) const;

 private:
  // Where one display pixel takes its colour from along one axis: text
  // pixels `first` and `second`, `weight` 256ths of the second mixed in.
  struct Tap {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weight = 0;
  };
  static void set_taps(Tap* taps, int display, int text, int whole, bool smooth);

  Tap across_[max_display_side] = {};
  Tap down_[max_display_side] = {};
  int width_ = 0;
  int height_ = 0;
};

}  // namespace win
