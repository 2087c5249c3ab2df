#include "tests/dos/dos_session.hpp"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace dos_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Generous: a shared CI machine may be slow to boot the emulator. This is
// a limit on a hang, not a speed goal.
constexpr seconds patience{90};
constexpr int shots_per_look = 7;
constexpr milliseconds between_shots{90};  // seven shots span more than a cursor blink
// Where seven shots caught no blinking cursor, the pauses before the further
// shots that look for it: of no common measure with the blink, so that shots
// slowed by a loaded machine cannot keep falling in the same half of it.
constexpr std::array<milliseconds, 8> searching_pauses = {
    milliseconds{37},  milliseconds{151}, milliseconds{83}, milliseconds{269},
    milliseconds{113}, milliseconds{197}, milliseconds{59}, milliseconds{331}};

}  // namespace

std::string com_dir() { return QUIBBLETRAP_DOS_BINARY_DIR; }

std::vector<std::string> run_recording_status(const std::string& command,
                                              const std::string& status_file) {
  return {command, "if errorlevel 1 echo nonzero>" + status_file,
          "if not errorlevel 1 echo 0>" + status_file};
}

std::optional<DosSession> DosSession::start(EmulatorSetup setup, std::string& why_not) {
  for (const char* program : {"GLYPHS.COM", "HOLD.COM", "CLOCK.COM", "LEAVE.COM", "VGA.COM",
                              "TASKER.COM", "FAULTS.COM", "CARD.COM", "DIDIDUZE.COM"}) {
    setup.programs.push_back(com_dir() + "/" + program);
  }
  setup.autoexec.insert(setup.autoexec.begin(), "GLYPHS");
  auto emulator = Emulator::start(setup, why_not);
  if (!emulator) return std::nullopt;
  const auto deadline = steady_clock::now() + patience;
  while (steady_clock::now() < deadline) {
    if (auto atlas = GlyphAtlas::read(emulator->screenshot())) {
      emulator->key("space");
      return DosSession(std::move(*emulator), std::move(*atlas));
    }
    std::this_thread::sleep_for(milliseconds(200));
  }
  throw std::runtime_error("the glyph sheet never appeared in DOSBox");
}

Screenshot DosSession::shot() {
  Screenshot taken = emulator_.screenshot();
  for (int attempt = 0; attempt < 50 && !atlas_.fits(taken); ++attempt) {
    std::this_thread::sleep_for(milliseconds(100));
    taken = emulator_.screenshot();
  }
  if (!atlas_.fits(taken)) {
    throw std::runtime_error("the emulator's window gives no shot of the glyph sheet's size");
  }
  return taken;
}

support::ScreenImage DosSession::quick_look(int columns) {
  return decode({shot()}, atlas_, columns);
}

support::ScreenImage DosSession::look(int columns) {
  // Only the cursor may change between the shots; if more did, the screen
  // was still being drawn, so look again.
  support::ScreenImage screen;
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::vector<Screenshot> shots;
    for (int i = 0; i < shots_per_look; ++i) {
      if (i > 0) std::this_thread::sleep_for(between_shots);
      shots.push_back(shot());
    }
    int changing = 0;
    screen = decode(shots, atlas_, columns, 25, &changing);
    for (const milliseconds pause : searching_pauses) {
      if (changing != 0) break;
      std::this_thread::sleep_for(pause);
      shots.push_back(shot());
      screen = decode(shots, atlas_, columns, 25, &changing);
    }
    if (changing <= 1) break;
  }
  return screen;
}

support::ScreenImage DosSession::wait_for(
    const std::function<bool(const support::ScreenImage&)>& ready, const std::string& what,
    int columns) {
  const auto deadline = steady_clock::now() + patience;
  support::ScreenImage screen;
  while (steady_clock::now() < deadline) {
    screen = quick_look(columns);
    if (ready(screen)) {
      // Let the program finish drawing before the careful look.
      std::this_thread::sleep_for(milliseconds(300));
      return look(columns);
    }
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error("timed out waiting for " + what + "; the screen shows:\n" +
                           screen_text(screen));
}

std::string DosSession::wait_for_file(const std::string& name) {
  const auto deadline = steady_clock::now() + patience;
  while (steady_clock::now() < deadline) {
    std::string contents = emulator_.read_file(name);
    if (!contents.empty() && !emulator_.holds_open(name)) return contents;
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error("timed out waiting for C:\\" + name + "; the screen shows:\n" +
                           screen_text(quick_look()));
}

bool row_starts_with(const support::ScreenImage& screen, int row, const std::string& text) {
  return screen.row_text(row).compare(0, text.size(), text) == 0;
}

bool shows(const support::ScreenImage& screen, const std::string& text) {
  for (int row = 1; row <= screen.rows; ++row) {
    if (screen.row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string screen_text(const support::ScreenImage& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) text += "|" + screen.row_text(row) + "|\n";
  return text;
}

}  // namespace dos_test
