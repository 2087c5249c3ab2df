#include "platform/terminal/renderer.hpp"

#include <algorithm>

#include "platform/terminal/decimal.hpp"
#include "platform/terminal/glyphs.hpp"

namespace terminal {
namespace {

// Below this many cells a run of blanks costs less as spaces than as an
// erase sequence.
constexpr int shortest_erased_run = 6;
// Up to this many unchanged cells are written again rather than jumped.
constexpr int longest_rewritten_gap = 4;

// The cursor position sequence in its shortest form: column 1 is left out,
// and so is row 1 with it.
void append_position(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 0 || column != 0) append_decimal(out, row + 1);
  if (column != 0) {
    out.push_back(';');
    append_decimal(out, column + 1);
  }
  out.push_back('H');
}

}  // namespace

Renderer::Renderer(RenderOptions options, int terminal_rows, int terminal_columns)
    : options_(options),
      terminal_rows_(terminal_rows),
      terminal_columns_(terminal_columns),
      black_(terminal_colour(options.depth, 0)) {}

void Renderer::resize(int terminal_rows, int terminal_columns) {
  terminal_rows_ = std::max(terminal_rows, 1);
  terminal_columns_ = std::max(terminal_columns, 1);
  full_repaint_ = true;
}

int Renderer::visible_rows(const TextScreen& screen) const {
  return std::min(screen.rows(), terminal_rows_);
}

int Renderer::visible_columns(const TextScreen& screen) const {
  return std::min(screen.columns(), terminal_columns_);
}

Renderer::Look& Renderer::shown(int row, int column) {
  return shown_[static_cast<size_t>(row) * static_cast<size_t>(shown_columns_) +
                static_cast<size_t>(column)];
}

Renderer::Look Renderer::look_of(const TextScreen& screen, int row, int column) const {
  const console::Cell cell = screen.cell(row, column);
  return Look{cell.code, palette_values_[cell.attribute & 15],
              palette_values_[(cell.attribute >> 4) & 7], true};
}

bool Renderer::same_look(const Look& shown, const Look& wanted) {
  if (!shown.known || shown.background != wanted.background) return false;
  if (glyph_is_blank(shown.code) && glyph_is_blank(wanted.code)) return true;
  return shown.code == wanted.code && shown.foreground == wanted.foreground;
}

void Renderer::render(const TextScreen& screen, std::string& out) {
  for (int i = 0; i < 16; ++i) {
    palette_values_[i] = terminal_colour(options_.depth, screen.palette[static_cast<size_t>(i)]);
  }
  const int rows = visible_rows(screen), columns = visible_columns(screen);
  if (full_repaint_ || columns != shown_columns_ ||
      shown_.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns)) {
    shown_columns_ = columns;
    shown_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), Look{});
    repaint_all(screen, out);
  } else {
    erase_all_if_cheaper(screen, out);
  }
  for (int row = 0; row < rows; ++row) paint_row(screen, row, out);
  paint_cursor(screen, out);
}

void Renderer::repaint_all(const TextScreen& screen, std::string& out) {
  full_repaint_ = false;
  out += "\x1b[0m";
  foreground_known_ = background_known_ = false;
  cursor_state_known_ = false;
  erase_everything(black_, out);
  const int rows = visible_rows(screen), columns = visible_columns(screen);
  if (options_.erase_uses_background || options_.depth == ColourDepth::None) {
    std::fill(shown_.begin(), shown_.end(), Look{' ', 0, black_, true});
    return;
  }
  // The erase left the terminal's own background: paint the border black
  // with spaces; the grid's cells stay unknown and are all painted.
  for (int row = 0; row < terminal_rows_; ++row) {
    const int first = row < rows ? columns : 0;
    if (first >= terminal_columns_) continue;
    move_to(screen, row, first, out);
    for (int column = first; column < terminal_columns_; ++column) put_glyph(' ', out);
  }
}

void Renderer::erase_everything(uint32_t background, std::string& out) {
  set_colours(0, background, false, out);
  out += "\x1b[2J";
}

void Renderer::erase_all_if_cheaper(const TextScreen& screen, std::string& out) {
  if (!options_.erase_uses_background) return;
  const int rows = visible_rows(screen), columns = visible_columns(screen);
  int changed = 0;
  // The most common background among the blank cells wanted.
  uint32_t backgrounds[16] = {};  // NOLINT(*-avoid-c-arrays)
  int counts[16] = {};            // NOLINT(*-avoid-c-arrays)
  int distinct = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Look wanted = look_of(screen, row, column);
      if (!same_look(shown(row, column), wanted)) ++changed;
      if (!glyph_is_blank(wanted.code)) continue;
      int k = 0;
      while (k < distinct && backgrounds[k] != wanted.background) ++k;
      if (k == distinct && distinct < 16) backgrounds[distinct++] = wanted.background;
      if (k < 16) ++counts[k];
    }
  }
  if (distinct == 0 || changed * 2 <= rows * columns) return;
  const int most = static_cast<int>(std::max_element(counts, counts + distinct) - counts);
  const uint32_t background = backgrounds[most];
  // Erasing the whole terminal also paints the border, which stays black.
  const bool border_shows = terminal_rows_ > screen.rows() || terminal_columns_ > screen.columns();
  if (border_shows && background != black_) return;
  erase_everything(background, out);
  std::fill(shown_.begin(), shown_.end(), Look{' ', 0, background, true});
}

void Renderer::paint_row(const TextScreen& screen, int row, std::string& out) {
  const int columns = visible_columns(screen);
  int column = 0;
  while (column < columns) {
    const Look wanted = look_of(screen, row, column);
    if (same_look(shown(row, column), wanted)) {
      ++column;
      continue;
    }
    if (options_.erase_uses_background && glyph_is_blank(wanted.code)) {
      int last_changed = column;
      for (int end = column; end < columns; ++end) {
        const Look next = look_of(screen, row, end);
        if (!glyph_is_blank(next.code) || next.background != wanted.background) break;
        if (!same_look(shown(row, end), next)) last_changed = end;
      }
      const int count = last_changed - column + 1;
      if (count >= shortest_erased_run) {
        move_to(screen, row, column, out);
        set_colours(0, wanted.background, false, out);
        out += "\x1b[";
        append_decimal(out, count);
        out.push_back('X');
        for (int k = column; k <= last_changed; ++k)
          shown(row, k) = Look{' ', 0, wanted.background, true};
        column += count;
        continue;
      }
    }
    move_to(screen, row, column, out);
    set_colours(wanted.foreground, wanted.background, !glyph_is_blank(wanted.code), out);
    put_glyph(wanted.code, out);
    shown(row, column) = wanted;
    ++column;
  }
}

void Renderer::paint_cursor(const TextScreen& screen, std::string& out) {
  const CursorLook& cursor = screen.cursor;
  const bool on_terminal =
      cursor.row < visible_rows(screen) && cursor.column < visible_columns(screen);
  if (cursor.visible && on_terminal) {
    move_to(screen, cursor.row, cursor.column, out);
    const bool block = cursor.start > cursor.stop || cursor.stop - cursor.start >= 3;
    if (!cursor_state_known_ || !cursor_shown_) out += "\x1b[?25h";
    if (!cursor_state_known_ || !cursor_shown_ || block != cursor_block_) {
      out += block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as on the PC
    }
    cursor_shown_ = true;
    cursor_block_ = block;
  } else {
    // A hidden cursor still stands where the screen says, so that what
    // follows the program starts there.
    if (on_terminal) move_to(screen, cursor.row, cursor.column, out);
    if (!cursor_state_known_ || cursor_shown_) out += "\x1b[?25l";
    cursor_shown_ = false;
  }
  cursor_state_known_ = true;
}

void Renderer::append_hand_back(const TextScreen& screen, std::string& out) {
  out += "\x1b[0m\x1b[";
  append_decimal(out, std::min(screen.cursor.row, terminal_rows_ - 1) + 1);
  out.push_back(';');
  append_decimal(out, std::min(screen.cursor.column, terminal_columns_ - 1) + 1);
  out += "H\x1b[?25h\x1b[0 q";
  foreground_known_ = background_known_ = false;
  position_known_ = false;
  cursor_state_known_ = false;
}

void Renderer::move_to(const TextScreen& screen, int row, int column, std::string& out) {
  if (position_known_ && cursor_row_ == row) {
    if (cursor_column_ == column) return;
    const int gap = column - cursor_column_;
    if (gap > 0 && gap <= longest_rewritten_gap && background_known_) {
      // Cells already right that the current colours can write again cost
      // fewer bytes than a cursor movement.
      bool rewritable = true;
      for (int k = cursor_column_; k < column && rewritable; ++k) {
        const Look cell = look_of(screen, row, k);
        rewritable =
            cell.background == background_ &&
            (glyph_is_blank(cell.code) || (foreground_known_ && cell.foreground == foreground_)) &&
            glyph_utf8(cell.code).size() == 1;
      }
      if (rewritable) {
        for (int k = cursor_column_; k < column; ++k) {
          const Look cell = look_of(screen, row, k);
          put_glyph(cell.code, out);
          shown(row, k) = cell;
        }
        return;
      }
    }
    if (column == 0) {
      out.push_back('\r');
    } else if (gap > 0) {
      out += "\x1b[";
      if (gap > 1) append_decimal(out, gap);
      out.push_back('C');
    } else {
      append_position(out, row, column);
    }
  } else if (position_known_ && row == cursor_row_ + 1 && column == 0) {
    out += "\r\n";  // the row below is on the terminal, so this never scrolls
  } else {
    append_position(out, row, column);
  }
  position_known_ = true;
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::set_colours(uint32_t foreground, uint32_t background, bool need_foreground,
                           std::string& out) {
  if (options_.depth == ColourDepth::None) return;
  const bool set_background = !background_known_ || background != background_;
  const bool set_foreground = need_foreground && (!foreground_known_ || foreground != foreground_);
  if (!set_background && !set_foreground) return;
  out += "\x1b[";
  if (set_foreground) append_colour_parameters(out, options_.depth, foreground, false);
  if (set_foreground && set_background) out.push_back(';');
  if (set_background) append_colour_parameters(out, options_.depth, background, true);
  out.push_back('m');
  if (set_foreground) {
    foreground_ = foreground;
    foreground_known_ = true;
  }
  background_ = background;
  background_known_ = true;
}

void Renderer::put_glyph(uint8_t code, std::string& out) {
  if (options_.utf8) {
    out += glyph_utf8(code);
  } else {
    out.push_back(glyph_ascii(code));
  }
  if (++cursor_column_ >= terminal_columns_) position_known_ = false;  // a wrap may be pending
}

}  // namespace terminal
