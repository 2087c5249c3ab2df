/*
 * Checks a series of screenshots against one expected screen and gathers the problems of all of
 * them in one text. Each shot is read into an image and its cursor judged on its own; the cells
 * then go through differences(). Whether the cursor was seen at all is carried across the shots
 * and settled after the last.
 */
#include "tests/support/shot_differences.hpp"

#include <sstream>
#include <stdexcept>

namespace support {
namespace {

std::string cursor_place(const ScreenImage& image) {
  return std::to_string(image.cursor_row) + "," + std::to_string(image.cursor_column);
}

}  // namespace

std::string shot_differences(const ScreenImage& expected_screen,
                             const std::vector<RgbPicture>& shots, const ScreenPlacement& placement,
                             const ScreenFont& font) {
  if (shots.empty()) return "no shots\n";
  const ScreenImage expected = as_read(expected_screen, placement.cell_width, font);
  std::ostringstream problems;
  bool cursor_seen = false;
  for (size_t shot = 0; shot < shots.size(); ++shot) {
    ScreenImage seen;
    try {
      seen = read_text_screen(shots[shot], placement, font);
    } catch (const std::runtime_error& error) {
      // A shot that cannot be read is a problem in itself, but the later ones are still checked.
      problems << "shot " << shot + 1 << ": " << error.what() << "\n";
      continue;
    }
    if (seen.cursor_visible) {
      cursor_seen = true;
      if (!expected.cursor_visible || cursor_place(seen) != cursor_place(expected)) {
        problems << "shot " << shot + 1 << ": cursor expected "
                 << (expected.cursor_visible ? "at " + cursor_place(expected) : "hidden")
                 << ", seen at " << cursor_place(seen) << "\n";
      }
    }
    // The cells, with the cursor judged above.
    seen.cursor_visible = expected.cursor_visible;
    // differences() compares the cursor's place even when it is hidden, so the place is evened out
    // along with the visibility.
    seen.cursor_row = expected.cursor_row;
    seen.cursor_column = expected.cursor_column;
    const std::string cells = differences(expected, seen);
    if (!cells.empty()) problems << "shot " << shot + 1 << ":\n" << cells;
  }
  // A shot without the cursor is no problem alone, as it may fall in the dark half of a blink:
  // seen in the second of three shots is enough.
  if (expected.cursor_visible && !cursor_seen) {
    problems << "cursor expected blinking at " << cursor_place(expected) << ", seen in no shot\n";
  }
  return problems.str();
}

}  // namespace support
