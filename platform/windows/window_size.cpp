/*
 * Divides the space inside the border by the base size; the tighter direction decides.
 */
#include "platform/windows/window_size.hpp"

namespace win {

int windowed_scale(int work_width, int work_height, int extra_width, int extra_height) {
  const int across = (work_width - extra_width) / windowed_width;
  const int down = (work_height - extra_height) / windowed_height;
  // 1920x1040 without border: 2 across, 1 down, so 1.
  const int scale = across < down ? across : down;
  return scale < 1 ? 1 : scale;
}

}  // namespace win
