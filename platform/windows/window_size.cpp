#include "platform/windows/window_size.hpp"

namespace win {

ClientSize windowed_client(int work_width, int work_height, int extra_width, int extra_height) {
  const int room_width = work_width - extra_width;
  const int room_height = work_height - extra_height;
  const int across = room_width / windowed_width;
  const int down = room_height / windowed_height;
  const int scale = across < down ? across : down;
  if (scale >= 1) return {windowed_width * scale, windowed_height * scale};
  // Rounded down, so that it still fits; a work area with no room at all
  // still gets a window the user can see and close.
  if (room_width < 4 || room_height < 3) return {4, 3};
  if (room_width * 3 >= room_height * 4) return {room_height * 4 / 3, room_height};
  return {room_width, room_width * 3 / 4};
}

}  // namespace win
