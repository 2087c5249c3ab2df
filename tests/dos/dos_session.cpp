#include "tests/dos/dos_session.hpp"

#include <array>
#include <bit>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/support/frame_reader.hpp"

namespace dos_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Generous: a shared CI machine may be slow to boot the emulator. This is
// a limit on a hang, not a speed goal.
constexpr seconds patience{90};
constexpr size_t shots_per_look = 7;
constexpr milliseconds between_shots{90};  // seven shots span more than a cursor blink
// Where seven shots did not catch the cursor both shown and hidden (or a
// hidden cursor), the pauses before the further shots that look for it: of
// no common measure with the blink, so that shots slowed by a loaded machine
// cannot keep falling in the same half of it.
constexpr std::array<milliseconds, 8> searching_pauses = {
    milliseconds{37},  milliseconds{151}, milliseconds{83}, milliseconds{269},
    milliseconds{113}, milliseconds{197}, milliseconds{59}, milliseconds{331}};

// The screen the shots of one look show together, where only the cursor may
// blink. A shot that catches the cursor need not show it as one: where the
// cursor's lines draw what a glyph draws (an underscore), the cell reads as
// that glyph, and where they draw a glyph's line under a shorter cursor,
// the cell reads as that glyph with the cursor. So the one cell that
// differs between the shots holds the cursor too, and reads as its reading
// with the least ink: the cell without the cursor.
class ShotsOfOneLook {
 public:
  explicit ShotsOfOneLook(const support::ScreenFont& font) : font_(font) {}

  // Adds one more shot's screen. Where the shots then differ in more than
  // one cell, or show the cursor in two places, how they differ.
  std::string add(const support::ScreenImage& seen) {
    if (!screen_) {
      screen_ = seen;
      screen_->cursor_visible = false;
    }
    for (size_t cell = 0; cell < seen.cells.size(); ++cell) {
      if (seen.cells[cell] == screen_->cells[cell]) continue;
      if (blinking_ && *blinking_ != cell) return changed(seen);
      blinking_ = cell;
      if (ink(seen.cells[cell]) < ink(screen_->cells[cell]))
        screen_->cells[cell] = seen.cells[cell];
    }
    if (seen.cursor_visible) {
      const size_t cell = static_cast<size_t>(seen.cursor_row - 1) * seen.columns +
                          static_cast<size_t>(seen.cursor_column - 1);
      if (shown_at_ && *shown_at_ != cell) return changed(seen);
      shown_at_ = cell;
    } else {
      hidden_in_some_ = true;
    }
    if (shown_at_ && blinking_ && *shown_at_ != *blinking_) return changed(seen);
    return {};
  }

  // Whether the shots caught the cursor both shown and hidden.
  bool blink_seen() const { return blinking_ || (shown_at_ && hidden_in_some_); }

  support::ScreenImage screen() const {
    support::ScreenImage screen = *screen_;
    if (const std::optional<size_t> cursor = shown_at_ ? shown_at_ : blinking_) {
      screen.cursor_visible = true;
      screen.cursor_row = static_cast<int>(*cursor) / screen.columns + 1;
      screen.cursor_column = static_cast<int>(*cursor) % screen.columns + 1;
    }
    return screen;
  }

 private:
  // The dots of the cell's glyph that show its foreground.
  int ink(const support::SeenCell& cell) const {
    if (cell.foreground == cell.background) return 0;
    int dots = 0;
    for (int line = 0; line < font_.lines; ++line) {
      dots += std::popcount(font_.glyphs[cell.code][line]);
    }
    return dots;
  }
  std::string changed(const support::ScreenImage& seen) const {
    return "the screen changed between shots:\n" + support::differences(*screen_, seen);
  }

  const support::ScreenFont& font_;
  std::optional<support::ScreenImage> screen_;  // the cells, with the cursor's at its least ink
  std::optional<size_t> blinking_;              // the one cell that differs between the shots
  std::optional<size_t> shown_at_;              // where shots show the cursor as one
  bool hidden_in_some_ = false;
};

}  // namespace

std::string com_dir() { return QUIBBLETRAP_DOS_BINARY_DIR; }

std::vector<std::string> run_recording_status(const std::string& command,
                                              const std::string& status_file) {
  return {command, "if errorlevel 1 echo nonzero>" + status_file,
          "if not errorlevel 1 echo 0>" + status_file};
}

std::optional<DosSession> DosSession::start(EmulatorSetup setup, std::string& why_not) {
  for (const char* program :
       {"GLYPHS.COM", "HOLD.COM", "CLOCK.COM", "LEAVE.COM", "VGA.COM", "TASKER.COM", "FAULTS.COM",
        "CARD.COM", "MODES.COM", "BLOCKSIZ.COM", "DIRTY.COM", "WAITS.COM", "DIDIDUZE.COM"}) {
    setup.programs.push_back(com_dir() + "/" + program);
  }
  setup.autoexec.insert(setup.autoexec.begin(), "GLYPHS");
  auto emulator = Emulator::start(setup, why_not);
  if (!emulator) return std::nullopt;
  // The sheet counts once two shots in turn show it alike: one shot could
  // catch it half drawn.
  std::optional<support::ScreenFont> previous;
  const auto deadline = steady_clock::now() + patience;
  while (steady_clock::now() < deadline) {
    const Screenshot sheet = emulator->screenshot();
    std::optional<support::ScreenFont> font = support::read_glyph_sheet(sheet);
    if (font && previous && *font == *previous) {
      emulator->key("space");
      return DosSession(std::move(*emulator), *font, sheet);
    }
    previous = font;
    std::this_thread::sleep_for(milliseconds(200));
  }
  throw std::runtime_error("the glyph sheet never appeared in DOSBox");
}

Screenshot DosSession::shot() {
  const auto fits = [this](const Screenshot& shot) {
    return shot.width == shot_width_ && shot.height == shot_height_ &&
           shot.pixels.size() == static_cast<size_t>(shot.width) * shot.height;
  };
  Screenshot taken = emulator_.screenshot();
  for (int attempt = 0; attempt < 50 && !fits(taken); ++attempt) {
    std::this_thread::sleep_for(milliseconds(100));
    taken = emulator_.screenshot();
  }
  if (!fits(taken)) {
    throw std::runtime_error("the emulator's window gives no shot of the glyph sheet's size");
  }
  return taken;
}

std::optional<support::ScreenImage> DosSession::read(const Screenshot& shot, int columns,
                                                     std::string& why) const {
  const support::ScreenPlacement placement{0, 0, shot.width, shot.height, columns, shown_cell_dots};
  try {
    return support::read_text_screen(shot, placement, font_);
  } catch (const std::runtime_error& error) {
    why = error.what();
    return std::nullopt;
  }
}

std::string DosSession::describe_screen() {
  std::string why;
  const std::optional<support::ScreenImage> screen = read(shot(), 80, why);
  return screen ? screen_text(*screen) : "a screen that cannot be read: " + why + "\n";
}

support::ScreenImage DosSession::look(int columns) {
  // Only the cursor may blink between the shots; where anything else
  // differs, or a shot cannot be read, the screen was still being drawn, so
  // look again.
  std::string why;
  for (int attempt = 0; attempt < 10; ++attempt) {
    ShotsOfOneLook shots(font_);
    why.clear();
    for (size_t i = 0; why.empty() && i < shots_per_look + searching_pauses.size(); ++i) {
      if (i >= shots_per_look && shots.blink_seen()) break;
      if (i > 0) {
        std::this_thread::sleep_for(i < shots_per_look ? between_shots
                                                       : searching_pauses[i - shots_per_look]);
      }
      if (const std::optional<support::ScreenImage> seen = read(shot(), columns, why)) {
        why = shots.add(*seen);
      }
    }
    if (why.empty()) return shots.screen();
  }
  throw std::runtime_error("the screen never held still for a look: " + why);
}

std::string DosSession::differences(const support::ScreenImage& expected,
                                    const support::ScreenImage& seen) const {
  return support::differences(support::as_read(expected, shown_cell_dots, font_), seen);
}

support::ScreenImage DosSession::wait_for(
    const std::function<bool(const support::ScreenImage&)>& ready, const std::string& what,
    int columns) {
  const auto deadline = steady_clock::now() + patience;
  std::string last = "nothing yet\n";
  while (steady_clock::now() < deadline) {
    std::string why;
    if (const std::optional<support::ScreenImage> screen = read(shot(), columns, why)) {
      if (ready(*screen)) {
        // Let the program finish drawing before the careful look.
        std::this_thread::sleep_for(milliseconds(300));
        return look(columns);
      }
      last = screen_text(*screen);
    } else {
      last = "a screen that cannot be read: " + why + "\n";
    }
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error(timed_out(what, last));
}

std::string DosSession::wait_for_file(const std::string& name) {
  const auto deadline = steady_clock::now() + patience;
  while (steady_clock::now() < deadline) {
    std::string contents = emulator_.read_file(name);
    if (!contents.empty() && !emulator_.holds_open(name)) return contents;
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error(timed_out("C:\\" + name, describe_screen()));
}

void DosSession::wait_for_exit() {
  // The end needs no drawing or reading, only the emulator's own shutdown.
  constexpr seconds to_end{30};
  if (!emulator_.wait_for_exit(to_end)) {
    throw std::runtime_error(timed_out("DOSBox to end", describe_screen()));
  }
}

std::string DosSession::timed_out(const std::string& what, const std::string& last) {
  return "timed out waiting for " + what + "; the screen shows:\n" + last + emulator_.evidence();
}

bool shows(const support::ScreenImage& screen, const std::string& text) {
  for (int row = 1; row <= screen.rows; ++row) {
    if (screen.row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace dos_test
