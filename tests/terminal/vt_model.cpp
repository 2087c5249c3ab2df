/*
 * Interprets a terminal's output byte by byte into a grid of cells and a cursor, and records what
 * it does not accept as text in a list of faults instead of stopping. Bytes go through one state
 * machine, which passes printable characters to the grid and hands over each escape sequence once
 * its last byte arrives. A strict set of sequences is tried first; the wider curses set is
 * consulted only for what that leaves over, and only if the model is set to know it. Writing,
 * erasing and scrolling share the current colours, the cursor and whichever of the two screens is
 * in use.
 */
#include "tests/terminal/vt_model.hpp"

#include <algorithm>
#include <sstream>

namespace vt {
namespace {

// An omitted item counts as 0, so ";5" gives {0, 5}, and an empty string gives {0}. The result
// therefore has at least one element, which is why callers read n[0] without a check. Items must
// be decimal numbers that fit an int, since std::stoi throws on others.
std::vector<int> numbers(const std::string& parameters) {
  std::vector<int> out;
  std::stringstream in(parameters);
  std::string item;
  while (std::getline(in, item, ';')) out.push_back(item.empty() ? 0 : std::stoi(item));
  if (out.empty()) out.push_back(0);
  return out;
}

// #rrggbb as rgb:rrrr/gggg/bbbb, each channel's byte twice.
std::string sixteen_bit_form(const std::string& hash) {
  std::string out = "rgb:";
  // Takes the digit pairs at 1, 3 and 5, so the argument must be a full #rrggbb: "#008000" becomes
  // rgb:0000/8080/0000.
  for (size_t at = 1; at < 7; at += 2) {
    if (at > 1) out.push_back('/');
    out += hash.substr(at, 2) + hash.substr(at, 2);
  }
  return out;
}

}  // namespace

// Both screens have the same size and are stored row after row, so row * columns + column finds a
// cell in either one.
Terminal::Terminal(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      normal_(static_cast<size_t>(rows * columns)),
      alternate_(static_cast<size_t>(rows * columns)) {}

std::u32string Terminal::row_text(int row) const {
  std::u32string text;
  for (int c = 0; c < columns_; ++c) text.push_back(at(row, c).glyph);
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

void Terminal::line_feed() {
  // The cursor moves down without changing its column; going back to the left edge takes a
  // separate carriage return.
  wrap_pending_ = false;
  if (cursor_row < rows_ - 1) {
    ++cursor_row;
    return;
  }
  scroll_up(1, "line feed on the bottom row scrolled");
}

void Terminal::scroll_up(int count, const char* fault) {
  // From here on the normal screen is the one in use, so row_text(0) below reads the same cells
  // that are removed from normal_.
  if (on_alternate_screen || !scrolling_allowed) {
    faults.push_back(fault);
    return;
  }
  // A count above the screen's height adds no more than rows_ lines to the history. The cursor
  // stays where it is.
  for (int k = 0; k < std::min(count, rows_); ++k) {
    history.push_back(row_text(0));
    normal_.erase(normal_.begin(), normal_.begin() + columns_);
    // Puts back as many cells as were just removed, keeping the vector at rows times columns so
    // that cell indexes stay valid. The new bottom row takes the colours in force now.
    normal_.insert(normal_.end(), static_cast<size_t>(columns_),
                   Cell{' ', foreground_, background_});
  }
}

void Terminal::set_colour(const std::string& colour, std::string& into) {
  const bool hash_form = colour.size() == 7 && colour[0] == '#' &&
                         colour.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (hash_form) {
    into = colour;
  } else {
    faults.push_back("colour set as " + colour + ", not as #rrggbb");
  }
}

void Terminal::osc(const std::string& text) {
  // The queries are tested first because they also begin with "11;" or "12;" and would otherwise
  // be taken for colours to set. The answer repeats that prefix and gives the terminal's own
  // colour, even when another has been set.
  if (text == "11;?" || text == "12;?") {
    if (answers_colour_queries) {
      answers += "\x1b]" + text.substr(0, 3) +
                 sixteen_bit_form(text[1] == '1' ? own_background : own_cursor_colour) + "\x1b\\";
    }
  } else if (text.rfind("11;", 0) == 0 && text.size() > 3) {
    set_colour(text.substr(3), default_background);
  } else if (text.rfind("12;", 0) == 0 && text.size() > 3) {
    set_colour(text.substr(3), cursor_colour);
  } else if (text == "111") {
    // An empty string stands for no colour set, so background_shown() falls back to the terminal's
    // own.
    if (!ignores_colour_resets) default_background.clear();
  } else if (text == "112") {
    if (!ignores_colour_resets) cursor_colour.clear();
  } else {
    faults.push_back("unknown OSC " + text);
  }
}

void Terminal::put(char32_t glyph) {
  // Wrapping is put off until another glyph follows. On 80 columns the 80th glyph leaves the
  // cursor in column 79 without a fault, and the 81st records one and lands in column 0 of the
  // next row. Below the bottom row a second fault is recorded and the bottom row is written over,
  // with nothing moved up.
  if (wrap_pending_) {
    faults.push_back("text wrapped past the right edge");
    wrap_pending_ = false;
    cursor_column = 0;
    if (++cursor_row >= rows_) {
      faults.push_back("the terminal scrolled");
      cursor_row = rows_ - 1;
    }
  }
  cells()[cursor_row * columns_ + cursor_column] = Cell{glyph, foreground_, background_};
  last_glyph_ = glyph;
  if (cursor_column == columns_ - 1) {
    wrap_pending_ = true;
  } else {
    ++cursor_column;
  }
}

// The parser's state, collected parameters and partial code point are members, so a sequence cut
// off at the end of one call goes on in the next.
void Terminal::feed(const std::string& bytes) {
  for (const char ch : bytes) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the range
    // checks below.
    const auto b = static_cast<uint8_t>(ch);
    if (state_ == State::Escape) {
      if (b == '[') {
        state_ = State::Csi;
        // Control sequences and OSC strings collect into the same buffer, so each clears it at its
        // start.
        parameters_.clear();
        intermediate_ = 0;
      } else if (b == ']') {
        state_ = State::Osc;
        parameters_.clear();
      } else if (knows_curses_sequences && (b == '(' || b == ')')) {
        state_ = State::Charset;
      } else if (knows_curses_sequences && (b == '=' || b == '>' || b == '7' || b == '8')) {
        // The keypad's mode; the cursor saved or given back.
        if (b == '7') {
          // The alternate screen's switch saves into these same two fields, so the later of the
          // two saves is the one given back.
          saved_row_ = cursor_row;
          saved_column_ = cursor_column;
        } else if (b == '8') {
          cursor_row = saved_row_;
          cursor_column = saved_column_;
        }
        state_ = State::Ground;
      } else {
        faults.push_back("unknown escape " + std::string(1, ch));
        state_ = State::Ground;
      }
      continue;
    }
    if (state_ == State::Charset) {  // the character set chosen: nothing shows
      state_ = State::Ground;
      continue;
    }
    if (state_ == State::Osc || state_ == State::OscEscape) {
      // An OSC string ends with BEL or with ESC and a backslash. ESC followed by another
      // character, or a control byte inside the string, drops the text without acting on it.
      if (b == 0x07 || (state_ == State::OscEscape && b == '\\')) {
        state_ = State::Ground;
        osc(parameters_);
      } else if (b == 0x1B) {
        state_ = State::OscEscape;
      } else if (b < 0x20 || state_ == State::OscEscape) {
        faults.push_back("broken OSC");
        state_ = State::Ground;
      } else {
        parameters_.push_back(ch);
      }
      continue;
    }
    if (state_ == State::Csi) {
      if ((b >= '0' && b <= '9') || b == ';' || b == '?') {
        parameters_.push_back(ch);
      } else if (b >= 0x20 && b <= 0x2F) {
        // Only the last intermediate byte is kept.
        intermediate_ = ch;
      } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        csi(parameters_, intermediate_, ch);
      } else {
        faults.push_back("broken control sequence");
        state_ = State::Ground;
      }
      continue;
    }
    if (continuation_ > 0) {
      // A wrong byte is recorded but still used up as part of the character, so the count of bytes
      // to come stays in step.
      if ((b & 0xC0) != 0x80) faults.push_back("broken UTF-8");
      // Each continuation byte adds six bits: E2 96 88 goes from 0x2 to 0x96 to 0x2588.
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--continuation_ == 0) {
        if (code_point_ >= 0x80 && code_point_ < 0xA0) faults.push_back("C1 control character");
        put(code_point_);
      }
      continue;
    }
    if (b == 0x1B) {
      state_ = State::Escape;
    } else if (b == '\r') {
      cursor_column = 0;
      // Without this, a row filled to its last column and then ended by a carriage return would
      // count as wrapped at the next glyph.
      wrap_pending_ = false;
    } else if (b == '\n') {
      line_feed();
    } else if (b == '\a') {
      // the bell
    } else if (b < 0x20 || b == 0x7F) {
      faults.push_back("control byte " + std::to_string(b));
    } else if (b < 0x80) {
      put(b);
    } else if (b >= 0xC2 && b <= 0xDF) {
      // The lead byte's low bits start the code point. C0 and C1 are left out of the range because
      // they could only begin overlong forms of ASCII.
      code_point_ = b & 0x1F;
      continuation_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      code_point_ = b & 0x0F;
      continuation_ = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      code_point_ = b & 0x07;
      continuation_ = 3;
    } else {
      faults.push_back("byte " + std::to_string(b) + " outside UTF-8");
    }
  }
}

void Terminal::csi(const std::string& parameters, char intermediate, char final_byte) {
  const std::vector<int> n =
      numbers(parameters.size() > 0 && parameters[0] == '?' ? parameters.substr(1) : parameters);
  // A colour change does not move the cursor, so a wrap still due survives it; every other control
  // sequence cancels it.
  wrap_pending_ = wrap_pending_ && final_byte == 'm';
  if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
    cursor_visible = final_byte == 'h';
  } else if ((parameters == "?1000;1006" || parameters == "?1006;1000") &&
             (final_byte == 'h' || final_byte == 'l')) {
    reports_mouse_buttons = sgr_mouse_reports = final_byte == 'h';
  } else if (parameters == "?1000" && (final_byte == 'h' || final_byte == 'l')) {
    reports_mouse_buttons = final_byte == 'h';
  } else if (parameters == "?1006" && (final_byte == 'h' || final_byte == 'l')) {
    sgr_mouse_reports = final_byte == 'h';
  } else if (parameters == "?1049" && (final_byte == 'h' || final_byte == 'l')) {
    // Saves the cursor and clears the alternate screen on the way in;
    // gives the cursor back on the way out.
    const bool enter = final_byte == 'h';
    // A repeated switch is recorded and still carried out, so entering twice saves the cursor anew
    // and clears the alternate screen again.
    if (enter == on_alternate_screen) faults.push_back("alternate screen switched twice");
    if (enter) {
      saved_row_ = cursor_row;
      saved_column_ = cursor_column;
      std::fill(alternate_.begin(), alternate_.end(), Cell{});
    } else {
      cursor_row = saved_row_;
      cursor_column = saved_column_;
    }
    on_alternate_screen = enter;
  } else if ((final_byte == 't' && (parameters == "22;0;0" || parameters == "23;0;0")) ||
             (intermediate == ' ' && final_byte == 'q')) {
    // the window title saved and given back; the cursor shape
  } else if (final_byte == 'H') {
    // Positions are sent counted from 1 and kept from 0, with a missing or zero value read as 1:
    // "5;10" gives row 4, column 9. Values past the edge stop at it.
    cursor_row = std::clamp((n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1, 0, rows_ - 1);
    cursor_column = std::clamp((n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1, 0, columns_ - 1);
  } else if (final_byte == 'C') {
    cursor_column = std::min(cursor_column + std::max(n[0], 1), columns_ - 1);
  } else if (final_byte == 'X') {
    // Blanks cells from the cursor rightwards, up to the row's end at most, and leaves the cursor
    // in place.
    for (int k = 0; k < std::max(n[0], 1) && cursor_column + k < columns_; ++k) {
      cells()[cursor_row * columns_ + cursor_column + k] = Cell{' ', foreground_, background_};
    }
  } else if (final_byte == 'S' && parameters.find_first_not_of("0123456789") == std::string::npos) {
    scroll_up(std::max(n[0], 1), "the screen scrolled up");
  } else if (final_byte == 'J' && n[0] == 2) {
    // Clears in the current colours, so a background set beforehand fills the screen; the cursor
    // does not move.
    std::fill(cells().begin(), cells().end(), Cell{' ', foreground_, background_});
  } else if (final_byte == 'm') {
    sgr(parameters);
  } else if (final_byte == 'c' && (parameters.empty() || parameters == "0")) {
    if (answers_device_attributes) answers += "\x1b[?62;22c";
  } else if (!knows_curses_sequences || !curses_csi(parameters, final_byte)) {
    faults.push_back("unknown control sequence " + parameters + final_byte);
  }
}

void Terminal::sgr(const std::string& parameters) {
  const std::vector<int> n = numbers(parameters);
  for (size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      foreground_ = background_ = default_colour;
    } else if ((p == 38 || p == 48) && i + 1 < n.size() && n[i + 1] == 2 && i + 4 < n.size()) {
      // Packs the channels as 0xRRGGBB: "38;2;0;128;255" stores 0x0080FF. The skip of 4, with the
      // loop's own step, passes all five numbers, so none is read as a code of its own.
      const auto rgb = static_cast<uint32_t>((n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4]);
      (p == 38 ? foreground_ : background_) = rgb;
      i += 4;
    } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? foreground_ : background_) = static_cast<uint32_t>(n[i + 2]);
      i += 2;
    } else if (p >= 30 && p <= 37) {
      // Palette colours are stored by index: 34 gives 4, and the bright 94 gives 12.
      foreground_ = static_cast<uint32_t>(p - 30);
    } else if (p >= 90 && p <= 97) {
      foreground_ = static_cast<uint32_t>(p - 90 + 8);
    } else if (p >= 40 && p <= 47) {
      background_ = static_cast<uint32_t>(p - 40);
    } else if (p == 49) {
      background_ = default_colour;
    } else if (p >= 100 && p <= 107) {
      background_ = static_cast<uint32_t>(p - 100 + 8);
    } else if (!knows_curses_sequences || !curses_sgr(p)) {
      faults.push_back("unknown SGR " + std::to_string(p));
    }
  }
}

// Blanks the columns from `first` up to but not including `end`, cut to the row's width, in the
// current colours. The row itself is not checked and must be on the screen.
void Terminal::erase(int row, int first, int end) {
  for (int column = std::max(first, 0); column < std::min(end, columns_); ++column) {
    cells()[row * columns_ + column] = Cell{' ', foreground_, background_};
  }
}

// Returns whether the sequence is known; on false the caller records the fault. Private modes are
// settled before the switch, so 'l' there is the plain form only.
bool Terminal::curses_csi(const std::string& parameters, char final_byte) {
  const bool mode = !parameters.empty() && parameters[0] == '?';
  const std::vector<int> n = numbers(mode ? parameters.substr(1) : parameters);
  const int count = std::max(n[0], 1);
  if (mode && (final_byte == 'h' || final_byte == 'l')) return true;  // keypad, wrap, blink
  if (mode) return false;
  switch (final_byte) {
    case 'r':  // the scroll region
      return true;
    case 'l':  // insert mode off
      return parameters == "4";
    case 'f':
      cursor_row = std::clamp((n[0] > 0 ? n[0] : 1) - 1, 0, rows_ - 1);
      cursor_column = std::clamp((n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1, 0, columns_ - 1);
      return true;
    case 'd':
      cursor_row = std::clamp(count, 1, rows_) - 1;
      return true;
    case 'G':
    case '`':
      cursor_column = std::clamp(count, 1, columns_) - 1;
      return true;
    case 'A':
      cursor_row = std::max(cursor_row - count, 0);
      return true;
    case 'B':
      cursor_row = std::min(cursor_row + count, rows_ - 1);
      return true;
    case 'D':
      cursor_column = std::max(cursor_column - count, 0);
      return true;
    case 'b':
      // Goes through put(), so repeats move the cursor and can run into the right edge like typed
      // text.
      for (int k = 0; k < count; ++k) put(last_glyph_);
      return true;
    case 'K':
      if (n[0] > 2) return false;
      // The cursor's own cell is erased either way. At column 5 of 80, 0 clears columns 5 to 79, 1
      // clears 0 to 5, and 2 clears the whole row.
      erase(cursor_row, n[0] == 0 ? cursor_column : 0, n[0] == 1 ? cursor_column + 1 : columns_);
      return true;
    case 'J':
      // A value of 2 was already dealt with in csi(), so only the partial erasures and 3 matter
      // here.
      if (n[0] == 0) {
        erase(cursor_row, cursor_column, columns_);
        for (int row = cursor_row + 1; row < rows_; ++row) erase(row, 0, columns_);
      } else if (n[0] == 1) {
        for (int row = 0; row < cursor_row; ++row) erase(row, 0, columns_);
        erase(cursor_row, 0, cursor_column + 1);
      } else {
        return n[0] == 3;  // the scrollback: nothing shown
      }
      return true;
    default:
      return false;
  }
}

// The text attributes are accepted without being stored, as a cell holds only a glyph and two
// colours.
bool Terminal::curses_sgr(int parameter) {
  switch (parameter) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 22:
    case 24:
    case 25:  // bold, dim, underline, blink, and their ends
      return true;
    case 39:
      foreground_ = default_colour;
      return true;
    case 49:
      background_ = default_colour;
      return true;
    default:
      return false;
  }
}

}  // namespace vt
