// Where the text frame goes on a monitor, and how it is enlarged to get
// there. The frame is shown at the 4:3 shape of the monitors its picture was
// made for, as large as the monitor allows and centred: the full height of a
// monitor wider than 4:3, the full width of a narrower one (a phone held
// upright). Everything counts in device pixels. Freestanding.
#pragma once

#include "platform/pixels/raster.hpp"

namespace pixels {

// How the text_frame_width x text_frame_height frame reaches the monitor.
//
// Sharp at every size: where a text pixel is at least 2 device pixels wide
// and tall (`smooth`), the frame is enlarged by whole factors with nearest
// neighbour to whole_width x whole_height, the largest whole multiple that
// fits in the rectangle, and that is then smoothed (bilinear) to the
// rectangle. The device pixel at the centre of each text pixel then has
// exactly its colour; only pixels on the edges between text pixels mix.
// Below 2, the frame goes straight to the rectangle by nearest neighbour, no
// colour mixed, and the whole size is the frame's own.
struct FrameFit {
  FrameRect frame;  // the frame's rectangle on the monitor
  int whole_width = text_frame_width;
  int whole_height = text_frame_height;
  bool smooth = false;
  bool operator==(const FrameFit&) const = default;
};

// The fit on a monitor of `width` x `height` device pixels. The frame's
// size is rounded to the nearest pixel, the margins split evenly (the odd
// pixel on the right or at the bottom). A monitor with no area gives an
// empty rectangle.
FrameFit fit_frame(int width, int height);

}  // namespace pixels
