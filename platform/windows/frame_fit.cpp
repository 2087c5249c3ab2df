/*
 * Divides an area's size by the frame's to get a whole scale; both public functions share that
 * step, so they round and clamp alike.
 */
#include "platform/windows/frame_fit.hpp"

namespace win {
namespace {

int largest_scale(int width, int height) {
  const int across = width / frame_width;
  const int down = height / frame_height;
  const int scale = across < down ? across : down;
  // The tighter axis decides: 1920x1080 gives 3 across, 2 down, so 2.
  return scale < 1 ? 1 : scale;
}

}  // namespace

FramePlacement fit_frame(int width, int height) {
  FramePlacement placement;
  placement.scale = largest_scale(width, height);
  placement.width = frame_width * placement.scale;
  placement.height = frame_height * placement.scale;
  // Negative when the area is narrower than the frame: width 600 gives -20.
  placement.x = (width - placement.width) / 2;
  placement.y = (height - placement.height) / 2;
  return placement;
}

int windowed_scale(int work_width, int work_height, int extra_width, int extra_height) {
  // Borders don't grow with the scale, so they come off before the division.
  return largest_scale(work_width - extra_width, work_height - extra_height);
}

}  // namespace win
