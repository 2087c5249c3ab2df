// A DOSBox run set up for the tests: GLYPHS.COM runs first so that its
// screen gives the glyph atlas, then the case's own commands.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tests/dos/emulator.hpp"
#include "tests/dos/screen_decoder.hpp"

namespace dos_test {

// The folder of the built .COM files (set by the build).
std::string com_dir();

// The autoexec lines that run `command` and record its exit status in
// `status_file` ("0" or "nonzero").
std::vector<std::string> run_recording_status(const std::string& command,
                                              const std::string& status_file);

class DosSession {
 public:
  // Starts DOSBox with the helpers (GLYPHS.COM, HOLD.COM, CLOCK.COM,
  // LEAVE.COM, VGA.COM, TASKER.COM, FAULTS.COM, CARD.COM) and DIDIDUZE.COM on
  // C:, runs the
  // glyph sheet, reads the atlas and ends the sheet. Nothing, with the
  // reason, when the emulator cannot start; a missing glyph sheet is a
  // failure and throws.
  static std::optional<DosSession> start(EmulatorSetup setup, std::string& why_not);

  // The screen now, from a few shots a blink apart, read as `columns` wide.
  support::ScreenImage look(int columns = 80);
  // Waits until `ready` holds for the screen, then looks again; throws on
  // time-out, with the last screen in the message.
  support::ScreenImage wait_for(const std::function<bool(const support::ScreenImage&)>& ready,
                                const std::string& what, int columns = 80);
  // Waits until a file of drive C: holds something and the emulator has
  // closed it, so that it is whole; throws on time-out.
  std::string wait_for_file(const std::string& name);
  void key(const std::string& keysym = "space") { emulator_.key(keysym); }
  Emulator& emulator() { return emulator_; }

 private:
  DosSession(Emulator emulator, GlyphAtlas atlas)
      : emulator_(std::move(emulator)), atlas_(std::move(atlas)) {}
  support::ScreenImage quick_look(int columns = 80);
  // A shot of the screen that the atlas fits, taken again while it does not.
  Screenshot shot();

  Emulator emulator_;
  GlyphAtlas atlas_;
};

// True when row `row` (counted from 1) starts with `text`.
bool row_starts_with(const support::ScreenImage& screen, int row, const std::string& text);
// True when some row holds `text`.
bool shows(const support::ScreenImage& screen, const std::string& text);
// All rows as text, for failure messages.
std::string screen_text(const support::ScreenImage& screen);

}  // namespace dos_test
