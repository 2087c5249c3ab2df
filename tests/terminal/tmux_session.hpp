// Drives a program in a detached tmux session of its own and reads its
// screen back: characters, 24-bit colours decoded to display colours, and
// the cursor.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/screen_image.hpp"

namespace e2e {

class TmuxSession {
 public:
  // Starts `shell_command` under sh in an 80x25 window.
  explicit TmuxSession(const std::string& shell_command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux send-keys with these arguments (key names such as F1, M-Enter).
  void send_keys(const std::string& keys) const;
  // The window as a screen image of `columns` x `rows` cells.
  support::ScreenImage capture(int columns = 80, int rows = 25) const;
  // The characters of one row (counted from 1), trailing blanks dropped.
  std::string row(int row) const;
  // Captures until `ready` holds or `limit` passes; false on the latter.
  bool wait_for(const std::function<bool(const TmuxSession&)>& ready,
                std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  bool wait_for_row(int row, const std::string& text) const;
  // Gives the window a new size, as a user's resize would.
  void resize(int columns, int rows) const;
  // The lines above the window that scrolling back would show, oldest first.
  std::string history() const;
  // Whether the pane shows its alternate screen.
  bool on_alternate_screen() const;
  // Whether the pane reports mouse buttons in the SGR form (modes 1000 and
  // 1006), as the program in it asked.
  bool reports_mouse_buttons() const;
  // Writes `bytes` to the pane's input as they are, as a terminal sends its
  // reports (tmux cannot make up a mouse event of its own).
  void send_bytes(const std::string& bytes) const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
};

// `s` quoted for a POSIX shell, as one word.
std::string shell_quote(const std::string& s);

// Runs a shell command and returns its standard output.
std::string run(const std::string& command);

// Blank cells keep no visible foreground: both images are compared with it
// cleared, so only what a person sees counts. Cells whose colours tmux does
// not report (erased and never written) are compared by character only; the
// renderer's tests check what erasing paints. Where the cursor is hidden in
// both, where it stands is not seen either.
std::string visible_differences(support::ScreenImage expected, support::ScreenImage actual);

}  // namespace e2e
