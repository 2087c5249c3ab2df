// The size of the ordinary window, before the program goes fullscreen: the
// text frame at the 4:3 shape of the monitors it was made for, each of its
// pixels a whole number of the monitor's pixels across where the work area
// has room, and the window, border and title bar included, always inside it.
#pragma once

namespace win {

// The client area at scale 1; a text pixel is then one monitor pixel wide.
inline constexpr int windowed_width = 720;
inline constexpr int windowed_height = 540;

struct ClientSize {
  int width = 0;
  int height = 0;
  bool operator==(const ClientSize&) const = default;
};

// The client area in a work area of `work_width` x `work_height` for a
// window whose border adds `extra_width` x `extra_height`: windowed_width x
// windowed_height times the largest whole scale that fits with the border;
// on a work area too small for scale 1, the largest 4:3 area that fits.
ClientSize windowed_client(int work_width, int work_height, int extra_width, int extra_height);

}  // namespace win
