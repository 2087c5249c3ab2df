// One run of quibbletrap.exe under wine: its own X display (Xvfb, or Xorg
// for several monitors), its own copy of the suite's wine prefix, a frozen
// clock, and keys, clicks and screenshots through the X display.
// Everything it starts it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/types.hpp"
#include "tests/support/x_display.hpp"
#include "tests/windows/dummy_display.hpp"

namespace windows_test {

using support::Screenshot;

struct WineSetup {
  // The local time of day that the program's wall clock stands still at;
  // none: the real time.
  std::optional<console::ClockReading> clock;
  std::optional<std::string> stdin_bytes;  // standard input from a file holding these
  bool stdin_silent_pipe = false;          // standard input from a pipe that never writes
  bool stdin_through_pipe = false;         // stdin_bytes through a pipe instead of a file
  std::string keyboard_layout;             // the X keyboard's layout ("de"); empty: US
  int screen_width = 1280;                 // the one screen's size
  int screen_height = 800;
  // Several monitors side by side instead of one screen, the pointer at
  // the centre of monitor `pointer_monitor` when the program starts.
  std::vector<MonitorSize> monitors;
  int pointer_monitor = 0;
  // System functions whose calls by the program are recorded, with their
  // arguments, for calls() (wine's relay trace of just these).
  std::vector<std::string> traced_calls;
};

// One call of a traced system function: its name and its arguments as
// wine's trace prints them (hexadecimal, comma-separated).
struct TracedCall {
  std::string function;
  std::string arguments;
  bool operator==(const TracedCall&) const = default;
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
  // Its name, as the taskbar and Alt+Tab show it; empty when it has none.
  std::string title() const;
  // Waits until the window lies at `geometry` (or has gone, for nothing).
  bool wait_for_window(const std::optional<Geometry>& geometry,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // One key by its X keysym ("space", "alt+F4"), once the window has the
  // keyboard: with no window manager it has it only when given it, and
  // loses it when it changes between ordinary and fullscreen.
  void key(const std::string& keysym) const;
  // A key typed to whichever window has the keyboard now, as a person types
  // without looking where the focus is.
  void key_to_whatever_has_the_keyboard(const std::string& keysym) const;
  // Keys typed one after another, `apart` between them.
  void keys(const std::vector<std::string>& keysyms, std::chrono::milliseconds apart) const;
  // A key held down for `held`, the X server repeating it as a keyboard
  // does.
  void hold_key(const std::string& keysym, std::chrono::milliseconds held) const;
  // Keys typed while the program is stopped, so that they all wait in its
  // queue together, as after a busy moment or over a remote link.
  void keys_while_stopped(const std::vector<std::string>& keysyms) const;
  // The mouse pointer moved across the window, and a press and release of
  // `button` (1 left, 2 middle, 3 right) in its middle.
  void move_pointer_across() const;
  void click(int button) const;
  // A press and release of `button` at (x, y) on the screen.
  void click_at(int x, int y, int button) const;
  // The window's client area set to a new size, as a user drags its border.
  void resize_window(int width, int height) const;
  // Asks the program's windows to close, as the system does at log-off:
  // WM_CLOSE, posted by wine's taskkill.
  void request_close() const;
  // The window's X property `name` as 32-bit numbers (_NET_WM_ICON: width,
  // height and ARGB pixels, for each size); empty when it has none.
  std::vector<uint32_t> window_numbers(const std::string& name) const;
  Screenshot screenshot() const;
  // Whether the X server shows a mouse pointer with any visible pixel where
  // it is now.
  bool pointer_shown() const;
  // The pointer moved to the middle of the window, which the program
  // counts as nothing.
  void point_at_window() const;
  // The program's calls of the setup's traced functions so far, in order.
  std::vector<TracedCall> calls() const;
  // Sets display `number` (1 for the primary monitor) to a resolution as
  // the system's display settings do; whether it was set.
  bool change_display(int number, int width, int height) const;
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
  std::string window_id() const;
  // Gives the window the keyboard and waits until the X server says it has
  // it; the window's id, empty when it has none.
  std::string focus() const;
  std::string read_file(const std::string& name) const;

  WineSetup setup_;
  std::string folder_;
  std::string prefix_;
  std::string display_;
  pid_t x_server_ = -1;  // Xvfb, or Xorg for several monitors
  pid_t wine_ = -1;
  int silent_pipe_ = -1;  // the never-written end of a silent standard input
  std::optional<int> status_;
};

// The folder of the built quibbletrap.exe and the suite's wine prefix (set
// by the build).
std::string exe_path();
std::string base_prefix();

}  // namespace windows_test
