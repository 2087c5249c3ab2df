// One DOSBox run under its own Xvfb display: a C: drive in a fresh folder, an
// autoexec, screenshots of the DOSBox window and keys sent to it.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/wall_clock.hpp"
#include "tests/support/x_display.hpp"

namespace dos_test {

using support::capture;
using support::Screenshot;

struct EmulatorSetup {
  std::string machine = "svga_s3";  // DOSBox's machine setting
  // The host's local time when DOSBox starts, its clock running on from
  // there; none: the real time.
  std::optional<support::LocalTime> clock;
  std::vector<std::string> autoexec;                       // commands run on drive C:
  std::vector<std::pair<std::string, std::string>> files;  // name and contents, put on C:
  std::vector<std::string> programs;                       // paths of .COM files copied onto C:
};

// The dots across a cell in the emulator's shots: 8, each doubled at 40
// columns.
inline constexpr int shown_cell_dots = 8;

// The programs a DOSBox run needs that are not on PATH, space-separated;
// empty when all are there. Only then may a test skip instead of failing.
std::string missing_tools();

class Emulator {
 public:
  // Starts Xvfb and DOSBox and waits for the DOSBox window. Returns nothing,
  // with the reason in `why_not`, when the emulator cannot start.
  static std::optional<Emulator> start(const EmulatorSetup& setup, std::string& why_not);

  Emulator(Emulator&& other) noexcept;
  Emulator& operator=(Emulator&&) = delete;
  Emulator(const Emulator&) = delete;
  ~Emulator();

  Screenshot screenshot() const;
  // Types one key by its X keysym name ("space", "Return", "F1"); throws,
  // saying so, when DOSBox has ended or the X server did not take the key.
  void key(const std::string& keysym);
  // Stops DOSBox, or lets it go on, as a loaded machine would, while keys
  // are sent to its window.
  void stall(bool stopped) const;
  // Waits for DOSBox to end (the autoexec's last command is "exit").
  bool wait_for_exit(std::chrono::seconds limit);
  // What a failed wait needs told: whether DOSBox still runs and, if so,
  // what each of its threads is doing and where, the keys sent so far and
  // its last messages. Keeps drive C: and the emulator's folder, with a
  // shot of the window in it, for a look afterwards.
  std::string evidence();
  // A file of drive C:, empty when missing.
  std::string read_file(const std::string& name) const;
  // Whether the emulator has a file of drive C: open, as while a program's
  // output is redirected to it.
  bool holds_open(const std::string& name) const;

 private:
  Emulator() = default;
  void stop();
  // Whether DOSBox still runs; once it has ended, how is kept.
  bool dosbox_running();
  // Whether DOSBox's window is still there.
  bool window_shown() const;

  std::string folder_;
  std::string display_;
  std::string window_;
  pid_t xvfb_ = -1;
  pid_t dosbox_ = -1;
  std::string dosbox_ended_;  // how it ended, once reaped
  std::chrono::steady_clock::time_point started_;
  std::string keys_sent_;  // one line per key: when, which, and how xdotool ended
  std::chrono::steady_clock::time_point last_key_;
  bool keep_folder_ = false;
};

}  // namespace dos_test
