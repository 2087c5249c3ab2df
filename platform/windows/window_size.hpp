// The size of the ordinary window, before the program goes fullscreen: the
// text frame at the 4:3 shape of the monitors it was made for, each of its
// pixels a whole number of the display's pixels across.
#pragma once

namespace win {

// The client area at scale 1; a text pixel is then one display pixel wide.
inline constexpr int windowed_width = 720;
inline constexpr int windowed_height = 540;

// The largest whole scale at which that client area, plus `extra_width` x
// `extra_height` of window border, fits in a work area; at least 1.
int windowed_scale(int work_width, int work_height, int extra_width, int extra_height);

}  // namespace win
