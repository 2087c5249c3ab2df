// A small model of a terminal that understands exactly the sequences the
// renderer may send, for tests. Anything else, and anything that would
// garble a real terminal (a control byte, a C1 character, a scroll, a wrap
// into the next row), is recorded as a fault.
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

  const Cell& at(int row, int column) const { return cells_[row * columns_ + column]; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = true;
  std::vector<std::string> faults;

 private:
  void put(char32_t glyph);
  void csi(const std::string& parameters, char intermediate, char final_byte);
  void sgr(const std::string& parameters);

  int rows_, columns_;
  std::vector<Cell> cells_;
  uint32_t foreground_ = default_colour, background_ = default_colour;
  bool wrap_pending_ = false;
  // Parser state.
  enum class State { Ground, Escape, Csi } state_ = State::Ground;
  std::string parameters_;
  char intermediate_ = 0;
  char32_t code_point_ = 0;
  int continuation_ = 0;
};

}  // namespace vt
