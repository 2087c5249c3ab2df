/*
 * Runs a shell command inside a detached tmux server of its own and reads back what it shows as
 * cells of character code, foreground and background. The constructor starts the server, the other
 * methods go through tmux(), which runs one command line with run(), and the destructor ends the
 * server. capture() turns tmux's text dump into a screen image, and row() and the waits build on
 * it. visible_differences() compares such an image with an expected one after evening out what
 * tmux cannot report or a viewer cannot see.
 */
#include "tests/terminal/tmux_session.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/terminal/colours.hpp"
#include "platform/terminal/glyphs.hpp"

namespace e2e {
namespace {

int counter = 0;

// tmux leaves out cells that an erase filled and nothing wrote since; their
// characters are blanks, but their colours cannot be read back.
constexpr support::SeenCell unreported{' ', 255, 255};

// Applies one SGR parameter list to the current colours.
void apply_sgr(const std::string& parameters, int& foreground, int& background) {
  std::vector<int> n;
  std::stringstream in(parameters);
  std::string item;
  while (std::getline(in, item, ';')) n.push_back(item.empty() ? 0 : std::stoi(item));
  // A bare ESC [ m yields no items and means 0, a reset.
  if (n.empty()) n.push_back(0);
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] == 0) {
      foreground = 7;
      background = 0;
    } else if ((n[i] == 38 || n[i] == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      const int colour = terminal::ega_colour_for_rgb({static_cast<uint8_t>(n[i + 2]),
                                                       static_cast<uint8_t>(n[i + 3]),
                                                       static_cast<uint8_t>(n[i + 4])});
      (n[i] == 38 ? foreground : background) = colour;
      // Steps over the mode and the components: in 38;2;0;0;170 the zeros would otherwise count as
      // resets.
      i += 4;
    } else if (n[i] == 39) {
      foreground = 7;
    } else if (n[i] == 49) {
      background = 0;
    }
  }
}

}  // namespace

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  // A quote inside closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Throws only if the pipe cannot be opened; the exit status is dropped, so a failing command just
// returns what it printed.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// The process id and counter keep socket names apart between processes and sessions. The command
// is quoted twice, once for sh -c and once for the shell that starts tmux.
TmuxSession::TmuxSession(const std::string& shell_command, int columns, int rows)
    : socket_("quibbletrap-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter)) {
  tmux("-f /dev/null new-session -d -s run -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + shell_quote("sh -c " + shell_quote(shell_command)));
}

TmuxSession::~TmuxSession() {
  try {
    tmux("kill-server");
  } catch (...) {  // a server already gone is what we want
  }
}

std::string TmuxSession::tmux(const std::string& arguments) const {
  return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

// The keys reach the shell unquoted, so spaces separate several keys and the caller quotes
// whatever the shell would interpret.
void TmuxSession::send_keys(const std::string& keys) const { tmux("send-keys -t run " + keys); }

support::ScreenImage TmuxSession::capture(int columns, int rows) const {
  support::ScreenImage image;
  image.columns = columns;
  image.rows = rows;
  image.cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), unreported);
  const std::string text = tmux("capture-pane -p -e -N -t run");
  // The colours carry over from line to line until an SGR sequence changes them.
  int row = 0, column = 0, foreground = 7, background = 0;
  for (size_t i = 0; i < text.size() && row < rows;) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') {
        apply_sgr(text.substr(i + 2, end - i - 2), foreground, background);
      }
      // Sequences other than SGR are skipped; an unfinished one puts i past the end and stops the
      // loop.
      i = end + 1;
      continue;
    }
    if (b == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    char32_t cp = b;
    int length = 1;
    if (b >= 0xF0) {
      cp = b & 0x07, length = 4;
    } else if (b >= 0xE0) {
      cp = b & 0x0F, length = 3;
    } else if (b >= 0xC0) {
      cp = b & 0x1F, length = 2;
    }
    // Each continuation byte adds six bits: e2 96 88 goes from 2 to 0x96 to 0x2588.
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(length);
    if (column < columns) {
      // A character with no code of its own becomes '?'.
      const int code = cp == U' ' ? ' ' : terminal::code_for_code_point(cp);
      image.at(row + 1, column + 1) = {static_cast<uint8_t>(code < 0 ? '?' : code),
                                       static_cast<uint8_t>(foreground),
                                       static_cast<uint8_t>(background)};
    }
    ++column;
  }
  std::istringstream cursor(
      tmux("display-message -p -t run '#{cursor_y} #{cursor_x} #{cursor_flag}'"));
  int flag = 0;
  cursor >> image.cursor_row >> image.cursor_column >> flag;
  // tmux counts the cursor from zero, the image from one.
  ++image.cursor_row;
  ++image.cursor_column;
  image.cursor_visible = flag != 0;
  return image;
}

std::string TmuxSession::row(int row) const {
  std::string text = capture().row_text(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool TmuxSession::wait_for(const std::function<bool(const TmuxSession&)>& ready,
                           std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready(*this)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  // A last look after the limit catches a change made during the final sleep.
  return ready(*this);
}

// row() strips trailing spaces, so a text that ends in one never matches.
bool TmuxSession::wait_for_row(int row_number, const std::string& text) const {
  return wait_for([&](const TmuxSession& s) { return s.row(row_number) == text; });
}

void TmuxSession::resize(int columns, int rows) const {
  tmux("resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxSession::on_alternate_screen() const {
  // Looks at the first character only, so the newline does not matter and an empty reply gives
  // false.
  return tmux("display-message -p -t run '#{alternate_on}'").rfind('1', 0) == 0;
}

bool TmuxSession::reports_mouse_buttons() const {
  return tmux("display-message -p -t run '#{mouse_standard_flag}#{mouse_sgr_flag}'")
             .rfind("11", 0) == 0;
}

void TmuxSession::send_bytes(const std::string& bytes) const {
  std::string hex;
  for (const char c : bytes) {
    std::array<char, 4> digits{};
    // The cast keeps bytes from 0x80 up at two digits; ESC [ is sent as " 1b 5b".
    std::snprintf(digits.data(), digits.size(), " %02x", static_cast<unsigned char>(c));
    hex += digits.data();
  }
  tmux("send-keys -t run -H" + hex);
}

// From the oldest line kept to the one just above the visible screen.
std::string TmuxSession::history() const { return tmux("capture-pane -p -S - -E -1 -t run"); }

std::string visible_differences(support::ScreenImage expected, support::ScreenImage actual) {
  for (size_t i = 0; i < actual.cells.size() && i < expected.cells.size(); ++i) {
    // Only the colours are taken over, so a blank where a glyph was expected still differs.
    if (actual.cells[i] == unreported) {
      actual.cells[i].foreground = expected.cells[i].foreground;
      actual.cells[i].background = expected.cells[i].background;
    }
  }
  for (support::ScreenImage* image : {&expected, &actual}) {
    for (support::SeenCell& cell : image->cells) {
      // A blank glyph shows nothing but its background, so its code and foreground are made equal
      // on both sides.
      if (terminal::glyph_is_blank(cell.code)) {
        cell.code = ' ';
        cell.foreground = 0;
      }
    }
  }
  // Where both cursors are hidden, their positions cannot be seen and must not count.
  if (!expected.cursor_visible && !actual.cursor_visible) {
    actual.cursor_row = expected.cursor_row;
    actual.cursor_column = expected.cursor_column;
  }
  return support::differences(expected, actual);
}

}  // namespace e2e
