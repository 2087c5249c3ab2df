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
  // Sends one key by its X keysym name ("space", "Return", "F1").
  void key(const std::string& keysym) const;
  // Waits for DOSBox to end (the autoexec's last command is "exit").
  bool wait_for_exit(std::chrono::seconds limit);
  // A file of drive C:, empty when missing.
  std::string read_file(const std::string& name) const;
  // Whether the emulator has a file of drive C: open, as while a program's
  // output is redirected to it.
  bool holds_open(const std::string& name) const;

 private:
  Emulator() = default;
  void stop();

  std::string folder_;
  std::string display_;
  std::string window_;
  pid_t xvfb_ = -1;
  pid_t dosbox_ = -1;
};

}  // namespace dos_test
