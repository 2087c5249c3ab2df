// A DOSBox run set up for the tests: GLYPHS.COM runs first so that its
// screen gives the font the emulator shows, then the case's own commands.
// Its screens are read from shots of the emulator's window by the frame
// reader, in that font.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tests/dos/emulator.hpp"
#include "tests/support/screen_font.hpp"
#include "tests/support/screen_image.hpp"

namespace dos_test {

// The folder of the built .COM files (set by the build).
std::string com_dir();

// The autoexec lines that run `command` and record its exit status in
// `status_file` ("0" or "nonzero").
std::vector<std::string> run_recording_status(const std::string& command,
                                              const std::string& status_file);

class DosSession {
 public:
  // Starts DOSBox with DIDIDUZE.COM and every helper .COM of the tests on
  // C:, runs the glyph sheet (GLYPHS.COM), reads the font off it once two
  // shots agree, and ends the sheet. Nothing, with the reason, when the
  // emulator cannot start; a missing glyph sheet is a failure and throws.
  static std::optional<DosSession> start(EmulatorSetup setup, std::string& why_not);

  // The screen now, read as `columns` wide from a few shots a blink apart,
  // which must all show the same cells: the cursor is visible where any of
  // them shows it. Throws when the screen does not hold still.
  support::ScreenImage look(int columns = 80);
  // Waits until `ready` holds for the screen, then looks again; throws on
  // time-out, with the last screen in the message.
  support::ScreenImage wait_for(const std::function<bool(const support::ScreenImage&)>& ready,
                                const std::string& what, int columns = 80);
  // Waits until a file of drive C: holds something and the emulator has
  // closed it, so that it is whole; throws on time-out.
  std::string wait_for_file(const std::string& name);
  // Waits for DOSBox to end after the autoexec's last command; throws on
  // time-out, with the screen and the emulator's state in the message.
  void wait_for_exit();
  void key(const std::string& keysym = "space") { emulator_.key(keysym); }
  Emulator& emulator() { return emulator_; }
  // The font the emulator shows, as read off the glyph sheet.
  const support::ScreenFont& font() const { return font_; }
  // How `seen`, a screen this session read, differs from `expected` (a
  // golden fixture or the in-memory machine's screen), each cell as the
  // emulator's font shows it and the cursor's place only where it shows;
  // empty when they agree.
  std::string differences(const support::ScreenImage& expected,
                          const support::ScreenImage& seen) const;

 private:
  DosSession(Emulator emulator, const support::ScreenFont& font, const Screenshot& sheet)
      : emulator_(std::move(emulator)),
        font_(font),
        shot_width_(sheet.width),
        shot_height_(sheet.height) {}
  // The screen one shot shows; nothing, with the reason in `why`, when the
  // shot cannot be read, as while the screen is being drawn.
  std::optional<support::ScreenImage> read(const Screenshot& shot, int columns,
                                           std::string& why) const;
  // The screen one shot shows as text, or why it cannot be read.
  std::string describe_screen();
  // Why a wait on `what` timed out: the screen `last` seen and the
  // emulator's state.
  std::string timed_out(const std::string& what, const std::string& last);
  // A shot of the glyph sheet's size, taken again while it has another (a
  // failed shot, or one taken while the window changes size).
  Screenshot shot();

  Emulator emulator_;
  support::ScreenFont font_;
  int shot_width_ = 0;
  int shot_height_ = 0;
};

// True when some row holds `text`.
bool shows(const support::ScreenImage& screen, const std::string& text);

}  // namespace dos_test
