// Where the 640x400 text frame goes in a window or on a monitor: scaled by
// the largest whole factor that fits, so every dot stays square and sharp,
// and centred, the rest of the area left as a black margin.
#pragma once

#include "platform/pixels/raster.hpp"

namespace win {

using pixels::frame_height;
using pixels::frame_width;

struct FramePlacement {
  int scale = 1;  // whole pixels per dot, at least 1
  int x = 0;      // top-left corner of the scaled frame within the area
  int y = 0;
  int width = frame_width;  // the scaled frame's size
  int height = frame_height;
};

// The frame in an area of `width` x `height` pixels. An area smaller than
// the frame still shows it at scale 1, centred, with its edges cut off.
FramePlacement fit_frame(int width, int height);

// The largest whole scale at which the frame, plus `extra_width` x
// `extra_height` of window border, fits in a work area; at least 1.
int windowed_scale(int work_width, int work_height, int extra_width, int extra_height);

}  // namespace win
