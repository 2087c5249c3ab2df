#include "tests/windows/wine_screen.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/frame_reader.hpp"

namespace windows_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int shots_per_look = 7;
constexpr milliseconds between_shots{150};  // the shots span several cursor blinks
constexpr std::chrono::seconds patience{60};

support::RgbPicture picture_of(const Screenshot& shot) {
  support::RgbPicture picture;
  picture.width = shot.width;
  picture.height = shot.height;
  picture.pixels.reserve(static_cast<size_t>(shot.width) * shot.height);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) picture.pixels.push_back(shot.pixel(x, y));
  }
  return picture;
}

// A screenshot with the place of the frame in it at the time.
struct Shot {
  Screenshot pixels;
  FrameArea area;
};

Shot take_shot(const WineSession& session) {
  const auto window = session.window();
  if (!window) throw std::runtime_error("the program's window has gone");
  return {session.screenshot(), frame_area(*window)};
}

// The screen a shot shows; throws when it cannot be read.
support::ScreenImage read_shot(const Shot& shot) {
  return support::read_text_screen(picture_of(shot.pixels),
                                   {shot.area.x, shot.area.y, shot.area.scale, 80});
}

// How many cells differ between two readings; a cursor seen in both at
// different places counts as one more.
int cells_changed(const support::ScreenImage& a, const support::ScreenImage& b) {
  int changed = 0;
  for (size_t i = 0; i < a.cells.size(); ++i) changed += a.cells[i] == b.cells[i] ? 0 : 1;
  if (a.cursor_visible && b.cursor_visible &&
      (a.cursor_row != b.cursor_row || a.cursor_column != b.cursor_column)) {
    ++changed;
  }
  return changed;
}

}  // namespace

FrameArea frame_area(const Geometry& area) {
  FrameArea frame;
  frame.scale = std::max(1, std::min(area.width / 640, area.height / 400));
  frame.x = area.x + (area.width - 640 * frame.scale) / 2;
  frame.y = area.y + (area.height - 400 * frame.scale) / 2;
  return frame;
}

bool margin_is_black(const Screenshot& shot, const FrameArea& area) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= area.x && x < area.x + 640 * area.scale && y >= area.y &&
                          y < area.y + 400 * area.scale;
      if (!inside && shot.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

support::ScreenImage look(const WineSession& session) {
  support::ScreenImage screen;
  std::string unreadable;
  // Only the cursor may change between the shots; if more did, or a shot
  // caught the screen half drawn, the screen was still being drawn, so look
  // again. The shots are all taken before any is read, so that they keep
  // their spacing.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::vector<Shot> shots;
    for (int i = 0; i < shots_per_look; ++i) {
      if (i > 0) std::this_thread::sleep_for(between_shots);
      shots.push_back(take_shot(session));
    }
    int changing = 0;
    unreadable.clear();
    try {
      const support::ScreenImage first = read_shot(shots.front());
      screen = first;
      for (size_t i = 1; i < shots.size(); ++i) {
        const support::ScreenImage later = read_shot(shots[i]);
        changing = std::max(changing, cells_changed(first, later));
        if (later.cursor_visible && !screen.cursor_visible) {
          screen.cursor_visible = true;
          screen.cursor_row = later.cursor_row;
          screen.cursor_column = later.cursor_column;
        }
      }
    } catch (const std::runtime_error& error) {
      unreadable = error.what();
    }
    if (unreadable.empty() && changing == 0) break;
  }
  if (!unreadable.empty()) throw std::runtime_error(unreadable);
  return screen;
}

support::ScreenImage wait_for_screen(const WineSession& session,
                                     bool (*ready)(const support::ScreenImage&),
                                     const std::string& what) {
  const auto deadline = steady_clock::now() + patience;
  support::ScreenImage screen;
  std::string unreadable;
  while (steady_clock::now() < deadline) {
    if (session.window()) {
      try {
        screen = read_shot(take_shot(session));
        unreadable.clear();
      } catch (const std::runtime_error& error) {
        unreadable = error.what();  // the window may still be taking its place
      }
      if (unreadable.empty() && ready(screen)) {
        std::this_thread::sleep_for(milliseconds(300));  // let the drawing finish
        try {
          return look(session);
        } catch (const std::runtime_error& error) {
          throw std::runtime_error("the frame of " + what + " cannot be read: " + error.what());
        }
      }
    }
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error("timed out waiting for " + what + "; the screen shows:\n" +
                           screen_text(screen) +
                           (unreadable.empty() ? "" : "and the last shot: " + unreadable + "\n"));
}

std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual) {
  return support::differences(support::as_read(expected), actual);
}

std::string screen_text(const support::ScreenImage& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) text += "|" + screen.row_text(row) + "|\n";
  return text;
}

}  // namespace windows_test
