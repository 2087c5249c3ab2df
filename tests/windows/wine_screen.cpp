#include "tests/windows/wine_screen.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/pixels/frame_fit.hpp"
#include "tests/support/frame_reader.hpp"

namespace windows_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr std::chrono::seconds patience{60};
// A hidden cursor is hidden once this many shots over this long show none:
// several blinks of 16/70 s, at uneven spacing, so that a cursor that
// blinks cannot fall between them every time.
constexpr int calm_shots = 6;
constexpr milliseconds calm_span{1500};

// A screenshot with the place of the frame in it at the time.
struct Shot {
  Screenshot pixels;
  pixels::FrameRect area;
};

Shot take_shot(const WineSession& session) {
  const auto window = session.window();
  if (!window) throw std::runtime_error("the program's window has gone");
  return {session.screenshot(), frame_area(*window)};
}

// The screen a shot shows; throws when it cannot be read.
support::ScreenImage read_shot(const Shot& shot) {
  support::ScreenPlacement placement;
  placement.left = shot.area.x;
  placement.top = shot.area.y;
  placement.width = shot.area.width;
  placement.height = shot.area.height;
  return support::read_text_screen(shot.pixels, placement);
}

// The pause before the next shot: uneven, so that the shots do not keep in
// step with the cursor's blink.
milliseconds pause_before_shot(int shot) { return milliseconds(90 + (shot * 47) % 130); }

}  // namespace

pixels::FrameRect frame_area(const Geometry& area) {
  pixels::FrameRect frame = pixels::fit_frame(area.width, area.height).frame;
  frame.x += area.x;
  frame.y += area.y;
  return frame;
}

bool margin_is(const Screenshot& shot, const pixels::FrameRect& frame, uint32_t rgb) {
  return support::margin_pixels_other_than(shot, {frame.x, frame.y, frame.width, frame.height},
                                           rgb) == 0;
}

void wait_for_screen(const WineSession& session, bool (*ready)(const support::ScreenImage&),
                     const std::string& what) {
  const auto deadline = steady_clock::now() + patience;
  support::ScreenImage screen;
  std::string unreadable;
  for (int shot = 0; steady_clock::now() < deadline; ++shot) {
    if (session.window()) {
      try {
        screen = read_shot(take_shot(session));
        unreadable.clear();
        if (ready(screen)) return;
      } catch (const std::runtime_error& error) {
        unreadable = error.what();  // the window may still be taking its place
      }
    }
    std::this_thread::sleep_for(pause_before_shot(shot));
  }
  throw std::runtime_error("timed out waiting for " + what + "; the screen shows:\n" +
                           screen_text(screen) +
                           (unreadable.empty() ? "" : "and the last shot: " + unreadable + "\n"));
}

std::string differences_once_shown(const WineSession& session,
                                   const support::ScreenImage& expected) {
  const auto deadline = steady_clock::now() + patience;
  std::string last = "the program's window has gone\n";
  int calm = 0;  // shots in a row with the expected cells and no cursor
  steady_clock::time_point calm_since;
  for (int shot = 0; steady_clock::now() < deadline; ++shot) {
    if (shot > 0) std::this_thread::sleep_for(pause_before_shot(shot));
    const auto taken = steady_clock::now();
    support::ScreenImage seen;
    try {
      if (!session.window()) continue;
      seen = read_shot(take_shot(session));
    } catch (const std::runtime_error& error) {
      last = std::string("the frame cannot be read: ") + error.what() + "\n";
      calm = 0;
      continue;
    }
    last = screen_differences(expected, seen);
    if (last.empty()) return last;
    support::ScreenImage cursor_aside = seen;
    cursor_aside.cursor_visible = expected.cursor_visible;
    cursor_aside.cursor_row = expected.cursor_row;
    cursor_aside.cursor_column = expected.cursor_column;
    if (seen.cursor_visible || !screen_differences(expected, cursor_aside).empty()) {
      calm = 0;  // other cells, or a cursor where none should be
      continue;
    }
    if (calm++ == 0) calm_since = taken;
    // The expected cells with no cursor: right if none is expected and none
    // shows for a while; else the cursor may be between two blinks.
    if (!expected.cursor_visible && calm >= calm_shots && taken - calm_since >= calm_span) {
      return "";
    }
  }
  return last;
}

std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual) {
  return support::differences(support::as_read(expected), actual);
}

}  // namespace windows_test
