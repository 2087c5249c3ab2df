// One run of quibbletrap.exe under wine: its own Xvfb display, its own copy
// of the suite's wine prefix, a frozen clock, and keys, clicks and
// screenshots through the X display. Everything it starts it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/x_display.hpp"

namespace windows_test {

using support::Screenshot;

struct WineSetup {
  std::string clock;                       // frozen local time "HH:MM:SS"; empty: real time
  std::optional<std::string> stdin_bytes;  // standard input from a file holding these
  int screen_width = 1280;                 // twice the frame: a whole scale when fullscreen
  int screen_height = 800;
};

// Where a window lies on the screen.
struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

class WineSession {
 public:
  // Starts Xvfb and the program and waits for its window. Nothing, with the
  // reason in `why_not`, when wine, Xvfb or the prefix are not there; a
  // start that fails where they are throws.
  static std::optional<WineSession> start(const WineSetup& setup, std::string& why_not);

  WineSession(WineSession&& other) noexcept;
  WineSession& operator=(WineSession&&) = delete;
  WineSession(const WineSession&) = delete;
  ~WineSession();

  // The program's window now; nothing when it has none.
  std::optional<Geometry> window() const;
  // Waits until the window lies at `geometry` (or has gone, for nothing).
  bool wait_for_window(const std::optional<Geometry>& geometry,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // One key by its X keysym ("space", "alt+F4"). The window is clicked
  // first: with no window manager a window has the keyboard only after a
  // click, and loses it when it changes between ordinary and fullscreen.
  void key(const std::string& keysym) const;
  Screenshot screenshot() const;
  // Waits for the program to end; its exit status, or nothing on time-out.
  std::optional<int> wait_for_exit(std::chrono::seconds limit);
  // What the program wrote on standard output.
  std::string output() const;
  // What wine said on standard error, for failure messages.
  std::string log() const;
  int screen_width() const { return setup_.screen_width; }
  int screen_height() const { return setup_.screen_height; }

 private:
  WineSession() = default;
  void stop();
  std::string run_xdotool(const std::vector<std::string>& arguments) const;
  std::string read_file(const std::string& name) const;

  WineSetup setup_;
  std::string folder_;
  std::string prefix_;
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t wine_ = -1;
  std::optional<int> status_;
};

// The folder of the built quibbletrap.exe and the suite's wine prefix (set
// by the build).
std::string exe_path();
std::string base_prefix();

}  // namespace windows_test
