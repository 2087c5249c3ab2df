// A small model of a terminal that understands exactly the sequences the
// renderer may send, for tests: cells, cursor, colours, the alternate screen
// and the normal screen's history, mouse reporting, and the default colours
// set by OSC. It answers the queries for its colours and device attributes,
// or not, as a test sets it up, and may ignore the colour resets, as some
// terminals do.
// Anything else, and anything that would garble a real terminal (a control
// byte, a C1 character, a wrap into the next row, a scroll that was not
// allowed), is recorded as a fault. A terminal set to know a curses
// program's sequences takes more, for the benchmark that compares the
// program's screens with a curses program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

inline constexpr uint32_t default_colour = 0xFFFFFFFF;

struct Cell {
  char32_t glyph = ' ';
  uint32_t foreground = default_colour;  // as terminal::terminal_colour encodes it
  uint32_t background = default_colour;
};

class Terminal {
 public:
  Terminal(int rows, int columns);

  // Interprets bytes; may be called with any split of the stream.
  void feed(const std::string& bytes);

  // What the screen in use shows.
  const Cell& at(int row, int column) const { return cells()[row * columns_ + column]; }
  // The characters of one row of the screen in use, trailing blanks dropped.
  std::u32string row_text(int row) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = true;
  bool on_alternate_screen = false;
  // Mouse button reporting (mode 1000) and its SGR form (1006).
  bool reports_mouse_buttons = false;
  bool sgr_mouse_reports = false;
  // A line feed on the normal screen's bottom row scrolls its top row into
  // the history instead of being a fault, and so does each row of a scroll
  // up by a count (CSI n S).
  bool scrolling_allowed = false;
  std::vector<std::u32string> history;  // oldest first, trailing blanks dropped
  // What OSC 11 and OSC 12 last set, as sent; empty: the terminal's own.
  // Like some terminals, it takes a colour only as #rrggbb: any other form
  // is refused (a fault), and the colour stays as it was.
  std::string default_background;
  std::string cursor_colour;
  // The terminal's own colours, as #rrggbb; it answers the queries for them
  // with 16 bits a channel (rgb:ffff/ffff/dddd).
  std::string own_background = "#ffffdd";
  std::string own_cursor_colour = "#008000";
  // What the colours look like now: set, or the terminal's own.
  const std::string& background_shown() const {
    return default_background.empty() ? own_background : default_background;
  }
  const std::string& cursor_colour_shown() const {
    return cursor_colour.empty() ? own_cursor_colour : cursor_colour;
  }
  bool answers_colour_queries = true;
  bool answers_device_attributes = true;
  bool ignores_colour_resets = false;  // OSC 111 and 112 do nothing
  // Also takes what a curses program sends to an xterm: relative and
  // single-axis moves, erasing to either end of a row or the screen, the
  // repeat of the last glyph, bold and the default colours, and the modes,
  // character sets, scroll region and saved cursor that change nothing shown.
  bool knows_curses_sequences = false;
  // What the terminal sent back, in order: the program's input.
  std::string answers;
  std::vector<std::string> faults;

 private:
  void put(char32_t glyph);
  void csi(const std::string& parameters, char intermediate, char final_byte);
  bool curses_csi(const std::string& parameters, char final_byte);
  bool curses_sgr(int parameter);
  void erase(int row, int first, int end);
  void sgr(const std::string& parameters);
  void osc(const std::string& text);
  void set_colour(const std::string& colour, std::string& into);
  void line_feed();
  // `count` rows of the normal screen into its history; else `fault`.
  void scroll_up(int count, const char* fault);
  std::vector<Cell>& cells() { return on_alternate_screen ? alternate_ : normal_; }
  const std::vector<Cell>& cells() const { return on_alternate_screen ? alternate_ : normal_; }

  int rows_, columns_;
  std::vector<Cell> normal_, alternate_;
  int saved_row_ = 0, saved_column_ = 0;
  uint32_t foreground_ = default_colour, background_ = default_colour;
  bool wrap_pending_ = false;
  // Parser state.
  enum class State { Ground, Escape, Charset, Csi, Osc, OscEscape } state_ = State::Ground;
  char32_t last_glyph_ = ' ';
  std::string parameters_;
  char intermediate_ = 0;
  char32_t code_point_ = 0;
  int continuation_ = 0;
};

}  // namespace vt
