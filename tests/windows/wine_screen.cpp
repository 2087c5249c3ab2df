#include "tests/windows/wine_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/pixels/frame_fit.hpp"
#include "platform/windows/frame_scaler.hpp"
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

namespace {

// `screen` as the program shows it in `fit`, in each blink phase.
std::vector<std::vector<uint32_t>> scaled_frames(const pc::TextScreen& screen,
                                                 const pixels::FrameFit& fit) {
  auto tables = std::make_unique<win::FrameScaler::Tables>();
  win::FrameScaler scaler;
  scaler.use_tables(tables.get());
  if (!scaler.set_fit(fit)) throw std::runtime_error("the frame cannot be scaled to its window");
  std::vector<uint32_t> frame(static_cast<size_t>(pixels::text_frame_width) *
                              pixels::text_frame_height);
  std::vector<std::vector<uint32_t>> frames;
  for (const bool cursor : {true, false}) {
    for (const bool text : {true, false}) {
      pixels::draw_text_frame(screen, pixels::BlinkPhase{cursor, text}, pixels::PixelFormat::Bgra,
                              frame.data());
      std::vector<uint32_t> shown(static_cast<size_t>(fit.frame.width) * fit.frame.height);
      scaler.scale(frame.data(), 0, 0, fit.frame.width, fit.frame.height, shown.data());
      frames.push_back(std::move(shown));
    }
  }
  return frames;
}

// How many pixels of the frame at `area` in `shot` differ from `expected`,
// and the first of them.
std::string frame_pixel_differences(const Screenshot& shot, const pixels::FrameRect& area,
                                    const std::vector<uint32_t>& expected) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const uint32_t want = expected[static_cast<size_t>(y) * area.width + x] & 0xFFFFFFU;
      const uint32_t seen = shot.at(area.x + x, area.y + y);
      if (seen == want) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "frame pixel %d, %d is #%06x, not #%06x", x, y,
                      static_cast<unsigned>(seen), static_cast<unsigned>(want));
        first = text;
      }
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " of " + std::to_string(area.width * area.height) +
         " frame pixels differ; " + first + "\n";
}

}  // namespace

std::string pixel_differences_once_shown(const WineSession& session,
                                         const pc::TextScreen& expected) {
  const auto deadline = steady_clock::now() + patience;
  std::string last = "the program's window has gone\n";
  std::optional<Geometry> scaled_for;
  std::vector<std::vector<uint32_t>> frames;
  for (int shot = 0; steady_clock::now() < deadline; ++shot) {
    if (shot > 0) std::this_thread::sleep_for(pause_before_shot(shot));
    const auto window = session.window();
    if (!window) continue;
    if (window != scaled_for) {
      frames = scaled_frames(expected, pixels::fit_frame(window->width, window->height));
      scaled_for = window;
    }
    const Shot taken = take_shot(session);
    if (taken.area != frame_area(*window)) continue;  // the window moved between the two looks
    const pixels::FrameRect& area = taken.area;
    if (area.x < 0 || area.y < 0 || area.x + area.width > taken.pixels.width ||
        area.y + area.height > taken.pixels.height) {
      last = "the frame is not all on the screen\n";
      continue;
    }
    for (const auto& frame : frames) {
      last = frame_pixel_differences(taken.pixels, taken.area, frame);
      if (last.empty()) return "";
    }
  }
  return last;
}

std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual) {
  return support::differences(support::as_read(expected), actual);
}

}  // namespace windows_test
