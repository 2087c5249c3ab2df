#include "platform/terminal/renderer.hpp"

#include <algorithm>
#include <string_view>

#include "platform/pc/cursor_shape.hpp"
#include "platform/terminal/decimal.hpp"
#include "platform/terminal/glyphs.hpp"

namespace terminal {
namespace {

// Below this many cells a run of blanks costs less as spaces than as an
// erase sequence.
constexpr int shortest_erased_run = 6;
// Up to this many unchanged cells are written again rather than jumped.
constexpr int longest_rewritten_gap = 4;

// Every attribute and colour back to the terminal's own (an empty
// parameter is 0).
constexpr std::string_view reset_sequence = "\x1b[m";

// The cursor position sequence in its shortest form: column 1 is left out,
// and so is row 1 with it.
void append_position(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 0 || column != 0) append_decimal(out, static_cast<uint32_t>(row + 1));
  if (column != 0) {
    out.push_back(';');
    append_decimal(out, static_cast<uint32_t>(column + 1));
  }
  out.push_back('H');
}

// Mouse button reporting, in the form that names press and release (SGR):
// a turn of the wheel arrives as a report, which the key decoder drops,
// instead of as arrow keys, which would end a wait.
constexpr const char* mouse_reporting_on = "\x1b[?1000;1006h";
constexpr const char* mouse_reporting_off = "\x1b[?1006;1000l";

// Display colour `colour` as #rrggbb, the form the terminal's answers are
// kept in.
std::string colour_text(uint8_t colour) {
  constexpr const char* hex = "0123456789abcdef";
  const Rgb rgb = ega_rgb(colour);
  std::string text = "#";
  for (const uint8_t level : {rgb.red, rgb.green, rgb.blue}) {
    text.push_back(hex[level >> 4]);
    text.push_back(hex[level & 15]);
  }
  return text;
}

// Sets OSC `number` to `colour` unless the terminal shows it already.
void follow_colour(std::string& out, const char* number, uint8_t colour, std::string& shown) {
  std::string text = colour_text(colour);
  if (text == shown) return;
  out += colour_setting(number, text);
  shown = std::move(text);
}

// Sets OSC `number` back to the terminal's `own` colour if another shows.
void set_colour_back(std::string& out, const char* number, const std::string& own,
                     std::string& shown) {
  if (shown != own) out += colour_setting(number, own);
  shown = own;
}

}  // namespace

Renderer::Renderer(RenderOptions options, int terminal_rows, int terminal_columns)
    : options_(std::move(options)),
      terminal_rows_(std::clamp(terminal_rows, 1, largest_rows)),
      terminal_columns_(std::clamp(terminal_columns, 1, largest_columns)) {}

void Renderer::resize(int terminal_rows, int terminal_columns) {
  terminal_rows = std::clamp(terminal_rows, 1, largest_rows);
  terminal_columns = std::clamp(terminal_columns, 1, largest_columns);
  if (terminal_rows == terminal_rows_ && terminal_columns == terminal_columns_) return;
  terminal_rows_ = terminal_rows;
  terminal_columns_ = terminal_columns;
  full_repaint_ = true;
}

// A grid larger than the terminal keeps its top-left corner on it.
Renderer::Origin Renderer::origin_of(const pc::TextScreen& screen) const {
  return Origin{std::max(terminal_rows_ - screen.rows(), 0) / 2,
                std::max(terminal_columns_ - screen.columns(), 0) / 2};
}

Renderer::Area Renderer::grid_area(const pc::TextScreen& screen) const {
  const Origin origin = origin_of(screen);
  return Area{origin.row, origin.column, std::min(int{screen.rows()}, terminal_rows_ - origin.row),
              std::min(int{screen.columns()}, terminal_columns_ - origin.column)};
}

void Renderer::spill_if_full(std::string& out) {
  if (spill_ && out.size() >= spill_limit) spill_(out);
}

void Renderer::render(const pc::TextScreen& screen, std::string& out) {
  paint_cells(screen, out);
  paint_cursor(screen, out);
}

// While the terminal's own background is set to palette entry 0's colour,
// cells on that colour take the terminal's own background where the
// nearest palette colour may be another shade (16 or 256 colours): the
// cells, the margin and the window's padding around them are then one
// colour, and a change of entry 0 turns them all at once.
// At the end, when the terminal's own background is entry 0's colour,
// the text takes it at 24-bit colour too: it is the same colour, named in
// fewer bytes.
void Renderer::read_palette(const pc::TextScreen& screen, bool at_the_end) {
  const bool own_background_is_entry_0 = (options_.depth != ColourDepth::Direct || at_the_end) &&
                                         !terminal_colours_.background.empty() &&
                                         background_shown_ == colour_text(screen.palette(0));
  for (int i = 0; i < 16; ++i) {
    palette_values_[i] = terminal_colour(options_.depth, screen.palette(i));
    background_values_[i] = own_background_is_entry_0 && screen.palette(i) == screen.palette(0)
                                ? own_colour
                                : palette_values_[i];
  }
  origin_ = origin_of(screen);
}

void Renderer::paint_cells(const pc::TextScreen& screen, std::string& out) {
  if (!taken_over_) take_over(out);
  update_default_colours(screen, out);
  read_palette(screen);
  if (full_repaint_ || shown_area_ != grid_area(screen)) {
    clear_terminal(screen, out);
  } else {
    erase_all_if_cheaper(screen, out);
  }
  paint_area(screen, out);
}

void Renderer::paint_area(const pc::TextScreen& screen, std::string& out) {
  paint_margin(screen, out);
  for (int row = shown_area_.top; row < shown_area_.top + shown_area_.rows; ++row) {
    paint_row(screen, row, out);
    spill_if_full(out);
  }
}

void Renderer::paint_margin(const pc::TextScreen& screen, std::string& out) {
  const Look wanted = margin_look();
  if (same_look(margin_shown_, wanted)) return;
  const Area& grid = shown_area_;
  for (int row = 0; row < terminal_rows_; ++row) {
    if (row < grid.top || row >= grid.top + grid.rows) {
      paint_blanks(screen, row, 0, terminal_columns_, out);
    } else {
      paint_blanks(screen, row, 0, grid.left, out);
      paint_blanks(screen, row, grid.left + grid.columns, terminal_columns_, out);
    }
    spill_if_full(out);
  }
  margin_shown_ = wanted;
}

void Renderer::paint_blanks(const pc::TextScreen& screen, int row, int first, int end,
                            std::string& out) {
  if (first >= end) return;
  reach(screen, row, first, out);
  set_colours(0, background_values_[0], false, out);
  const int count = end - first;
  if (options_.erase_uses_background && count >= shortest_erased_run) {
    out += "\x1b[";
    append_decimal(out, static_cast<uint32_t>(count));
    out.push_back('X');
    return;
  }
  for (int k = 0; k < count; ++k) put_glyph(' ', out);
}

void Renderer::take_over(std::string& out) {
  out += options_.enter_alternate_screen;
  out += mouse_reporting_on;
  taken_over_ = true;
  full_repaint_ = true;
}

// The terminal's own background shows in the frame around the cells: it
// follows the screen's background, in the same write as the cells.
void Renderer::update_default_colours(const pc::TextScreen& screen, std::string& out) {
  if (!terminal_colours_.background.empty()) {
    follow_colour(out, "11", screen.palette(0), background_shown_);
  }
}

// Blanks the whole terminal in palette entry 0's colour.
void Renderer::clear_terminal(const pc::TextScreen& screen, std::string& out) {
  full_repaint_ = false;
  cursor_state_known_ = false;
  const uint32_t background = background_values_[0];
  const bool erased_in_background =
      options_.erase_uses_background || options_.depth == ColourDepth::None;
  // Without back-colour erase the terminal's own background shows: every
  // cell is painted.
  const Look erased = erased_in_background ? blank_look(background) : Look{};
  shown_area_ = grid_area(screen);
  shown_.assign(static_cast<size_t>(shown_area_.rows) * static_cast<size_t>(shown_area_.columns),
                erased);
  margin_shown_ = erased;
  reset_colours(out);
  // The first text painted after the clear usually stands on the same
  // background: its foreground goes into the same sequence.
  uint32_t foreground = 0;
  set_colours(
      foreground, background,
      erased_in_background && first_text_foreground(screen, shown_area_, background, foreground),
      out);
  out += "\x1b[2J";
}

void Renderer::erase_all_if_cheaper(const pc::TextScreen& screen, std::string& out) {
  if (!options_.erase_uses_background) return;
  int64_t changed = 0;
  // The most common background among the blank cells wanted.
  uint32_t backgrounds[16] = {};
  int64_t counts[16] = {};
  int distinct = 0;
  auto count_blanks = [&](uint32_t background, int64_t cells) {
    int k = 0;
    while (k < distinct && backgrounds[k] != background) ++k;
    if (k == distinct && distinct < 16) backgrounds[distinct++] = background;
    if (k < 16) counts[k] += cells;
  };
  const Area& grid = shown_area_;
  for (int row = grid.top; row < grid.top + grid.rows; ++row) {
    for (int column = grid.left; column < grid.left + grid.columns; ++column) {
      const Look wanted = look_of(screen, row, column);
      if (!same_look(shown(row, column), wanted)) ++changed;
      if (wanted.blank) count_blanks(wanted.background, 1);
    }
  }
  const int64_t cells = int64_t{terminal_rows_} * terminal_columns_;
  const int64_t margin_cells = cells - int64_t{grid.rows} * grid.columns;
  if (margin_cells > 0) {
    if (!same_look(margin_shown_, margin_look())) changed += margin_cells;
    count_blanks(background_values_[0], margin_cells);
  }
  if (distinct == 0 || changed * 2 <= cells) return;
  const auto most = std::max_element(counts, counts + distinct) - counts;
  const uint32_t background = backgrounds[most];
  set_colours(0, background, false, out);
  out += "\x1b[2J";
  std::fill(shown_.begin(), shown_.end(), blank_look(background));
  margin_shown_ = blank_look(background);
}

bool Renderer::foreground_ahead(const pc::TextScreen& screen, int row, int column,
                                uint32_t background, uint32_t& foreground) {
  if (!shown_area_.holds(row, column)) return false;  // the margin is blank
  const Look next = look_of(screen, row, column);
  if (same_look(shown(row, column), next) || next.blank || next.background != background) {
    return false;
  }
  foreground = next.foreground;
  return true;
}

bool Renderer::first_text_foreground(const pc::TextScreen& screen, const Area& grid,
                                     uint32_t background, uint32_t& foreground) const {
  for (int row = grid.top; row < grid.top + grid.rows; ++row) {
    for (int column = grid.left; column < grid.left + grid.columns; ++column) {
      const Look cell = look_of(screen, row, column);
      if (cell.blank) continue;
      foreground = cell.foreground;
      return cell.background == background;
    }
  }
  return false;
}

// The grid's part of one row.
void Renderer::paint_row(const pc::TextScreen& screen, int row, std::string& out) {
  const int grid_end = shown_area_.left + shown_area_.columns;
  int column = shown_area_.left;
  for (;;) {
    // Most cells are right already: this loop only reads.
    while (column < grid_end && same_look(shown(row, column), look_of(screen, row, column))) {
      ++column;
    }
    if (column == grid_end) return;
    const Look wanted = look_of(screen, row, column);
    if (options_.erase_uses_background && wanted.blank) {
      int last_changed = column;
      for (int end = column; end < grid_end; ++end) {
        const Look next = look_of(screen, row, end);
        if (!next.blank || next.background != wanted.background) break;
        if (!same_look(shown(row, end), next)) last_changed = end;
      }
      const int count = last_changed - column + 1;
      if (count >= shortest_erased_run) {
        reach(screen, row, column, out);
        uint32_t foreground = 0;
        set_colours(foreground, wanted.background,
                    foreground_ahead(screen, row, column + count, wanted.background, foreground),
                    out);
        out += "\x1b[";
        append_decimal(out, static_cast<uint32_t>(count));
        out.push_back('X');
        for (int k = column; k <= last_changed; ++k) record(row, k, blank_look(wanted.background));
        column += count;
        continue;
      }
    }
    reach(screen, row, column, out);
    // A blank shows no foreground: it takes the one of the text after it.
    uint32_t foreground = wanted.foreground;
    set_colours(
        foreground, wanted.background,
        !wanted.blank || foreground_ahead(screen, row, column + 1, wanted.background, foreground),
        out);
    put_glyph(wanted.code, out);
    record(row, column, wanted);
    ++column;
  }
}

void Renderer::paint_cursor(const pc::TextScreen& screen, std::string& out) {
  const pc::Cursor cursor = screen.cursor();
  const int row = origin_.row + cursor.row, column = origin_.column + cursor.column;
  const bool on_terminal = cursor.row < screen.rows() && cursor.column < screen.columns() &&
                           row < terminal_rows_ && column < terminal_columns_;
  const pc::CursorLines lines = pc::cursor_lines(cursor.start, cursor.stop);
  if (cursor.visible && !lines.empty() && on_terminal) {
    reach(screen, row, column, out);
    const bool block = pc::cursor_is_block(lines);
    if (!cursor_state_known_ || !cursor_shown_) out += "\x1b[?25h";
    if (!cursor_state_known_ || !cursor_shown_ || block != cursor_block_) {
      out += block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as on the PC
    }
    // The PC's cursor takes the foreground colour of the cell under it.
    const uint8_t colour = screen.palette(screen.cell(cursor.row, cursor.column).attribute & 15);
    if (!terminal_colours_.cursor.empty()) follow_colour(out, "12", colour, cursor_colour_shown_);
    cursor_shown_ = true;
    cursor_block_ = block;
  } else {
    // Without an alternate screen a hidden cursor still stands where the
    // screen says, so that what follows the program starts there; on it,
    // every way out leaves the cursor where it stood before the run.
    if (on_terminal && !has_alternate_screen()) reach(screen, row, column, out);
    if (!cursor_state_known_ || cursor_shown_) out += "\x1b[?25l";
    cursor_shown_ = false;
  }
  cursor_state_known_ = true;
}

void Renderer::append_colours_back(std::string& out) {
  if (taken_over_) out += mouse_reporting_off;
  set_colour_back(out, "11", terminal_colours_.background, background_shown_);
  set_colour_back(out, "12", terminal_colours_.cursor, cursor_colour_shown_);
}

void Renderer::append_cursor_back(std::string& out) {
  if (!cursor_state_known_ || !cursor_shown_) out += "\x1b[?25h";
  out += "\x1b[0 q";
  cursor_state_known_ = false;
  full_repaint_ = true;
}

void Renderer::append_suspend(const pc::TextScreen& screen, std::string& out) {
  reset_colours(out);
  if (taken_over_ && has_alternate_screen()) {
    append_colours_back(out);
    append_cursor_back(out);
    out += options_.leave_alternate_screen;
    position_known_ = false;
  } else {
    move_to(std::min(origin_of(screen).row + screen.cursor().row, terminal_rows_ - 1), 0, out);
    append_colours_back(out);
    append_cursor_back(out);
  }
  taken_over_ = false;
}

void Renderer::append_hand_back(const pc::TextScreen& screen, std::string& out) {
  if (taken_over_ && has_alternate_screen()) {
    out += options_.leave_alternate_screen;
    position_known_ = false;
  }
  // The terminal's own colours come back first: all the screen leaves
  // on the terminal is its text, and every other cell is in those colours.
  append_colours_back(out);
  read_palette(screen, true);
  reset_colours(out);
  const Area area = grid_area(screen);
  // The first text's foreground goes into the reset: the rows the scroll
  // or the erase brings in take only its background.
  uint32_t foreground = 0;
  if (first_text_foreground(screen, area, own_colour, foreground)) {
    set_colours(foreground, own_colour, true, out);
  }
  if (has_alternate_screen()) {
    // The run's screens stay off the normal screen's history: what the
    // normal screen showed before is scrolled into it, and only the last
    // screen is drawn, where it stood.
    scroll_whole_terminal(out);
  } else if (taken_over_) {
    out += "\x1b[2J";
  }
  bool painted = false;
  for (int row = area.top; row < area.top + area.rows; ++row) {
    painted = paint_text_of_row(screen, row, area.left, area.left + area.columns, out) || painted;
  }
  if (painted) reset_colours(out);
  // The next output starts on a fresh line under the text, even when the
  // cursor's row is below the terminal's last.
  const int end_row = origin_.row + screen.cursor().row;
  if (end_row < terminal_rows_) {
    move_to(end_row, 0, out);
  } else {
    move_to(terminal_rows_ - 1, 0, out);
    out.push_back('\n');
  }
  append_cursor_back(out);
  taken_over_ = false;
}

// Every row up into the history, the cursor left where it was.
void Renderer::scroll_whole_terminal(std::string& out) {
  if (options_.scrolls_up_by_count) {
    out += "\x1b[";
    append_decimal(out, static_cast<uint32_t>(terminal_rows_));
    out.push_back('S');
    return;
  }
  move_to(terminal_rows_ - 1, 0, out);
  out.append(static_cast<size_t>(terminal_rows_), '\n');
}

// A row's text is the run from its first to its last cell that shows
// something on palette entry 0's background: a glyph, or another
// background.
bool Renderer::paint_text_of_row(const pc::TextScreen& screen, int row, int first, int end,
                                 std::string& out) {
  auto shows_something = [&](int column) {
    const Look cell = look_of(screen, row, column);
    return !cell.blank || cell.background != background_values_[0];
  };
  while (first < end && !shows_something(first)) ++first;
  while (end > first && !shows_something(end - 1)) --end;
  if (first == end) return false;
  move_to(row, first, out);
  for (int column = first; column < end; ++column) {
    const Look cell = look_of(screen, row, column);
    set_colours(cell.foreground, cell.background, !cell.blank, out);
    put_glyph(cell.code, out);
  }
  return true;
}

std::string Renderer::emergency_hand_back() const {
  std::string out = std::string(reset_sequence) + "\x1b[?25h\x1b[0 q";
  out += mouse_reporting_off;
  if (!terminal_colours_.background.empty()) {
    out += colour_setting("11", terminal_colours_.background);
  }
  if (!terminal_colours_.cursor.empty()) out += colour_setting("12", terminal_colours_.cursor);
  out += has_alternate_screen() ? options_.leave_alternate_screen : std::string("\r\n");
  return out;
}

bool Renderer::rewritable(const pc::TextScreen& screen, int row, int first, int end) const {
  if (!background_known_ || end - first > longest_rewritten_gap) return false;
  for (int k = first; k < end; ++k) {
    const Look cell = look_of(screen, row, k);
    const bool same_colours = cell.background == background_ &&
                              (cell.blank || (foreground_known_ && cell.foreground == foreground_));
    if (!same_colours || glyph_utf8(cell.code).size() != 1) return false;
  }
  return true;
}

void Renderer::rewrite(const pc::TextScreen& screen, int row, int end, std::string& out) {
  for (int k = cursor_column_; k < end; ++k) {
    const Look cell = look_of(screen, row, k);
    put_glyph(cell.code, out);
    record(row, k, cell);
  }
}

void Renderer::reach(const pc::TextScreen& screen, int row, int column, std::string& out) {
  if (position_known_ && cursor_row_ == row && column > cursor_column_ &&
      rewritable(screen, row, cursor_column_, column)) {
    rewrite(screen, row, column, out);
    return;
  }
  // A row further down, near its start: line breaks and the cells before
  // the target written again can cost less than a position sequence.
  if (position_known_ && row > cursor_row_ && column > 0 && rewritable(screen, row, 0, column)) {
    const size_t cost = (cursor_column_ != 0 ? 1U : 0U) + static_cast<size_t>(row - cursor_row_) +
                        static_cast<size_t>(column);
    if (cost < movement(row, column).size()) {
      move_to(row, 0, out);
      rewrite(screen, row, column, out);
      return;
    }
  }
  move_to(row, column, out);
}

std::string Renderer::movement(int row, int column) const {
  std::string move;
  if (position_known_ && cursor_row_ == row && cursor_column_ == column) return move;
  append_position(move, row, column);
  if (!position_known_) return move;
  // With output processing off, CR only returns and LF only moves down;
  // the rows below are on the terminal, so neither ever scrolls.
  std::string relative;
  const int down = row - cursor_row_;
  const int gap = column - cursor_column_;
  if (down >= 0 && (column == 0 || gap == 0)) {
    if (column == 0 && cursor_column_ != 0) relative.push_back('\r');
    relative.append(static_cast<size_t>(down), '\n');
  } else if (down == 0 && gap > 0) {
    relative = "\x1b[";
    if (gap > 1) append_decimal(relative, static_cast<uint32_t>(gap));
    relative.push_back('C');
  }
  return !relative.empty() && relative.size() <= move.size() ? relative : move;
}

void Renderer::move_to(int row, int column, std::string& out) {
  out += movement(row, column);
  position_known_ = true;
  cursor_row_ = row;
  cursor_column_ = column;
}

// A reset merges into the colour sequence that follows it, if one does.
void Renderer::reset_colours(std::string& out) {
  out += reset_sequence;
  foreground_known_ = false;
  background_known_ = true;  // the terminal's own
  background_ = own_colour;
}

void Renderer::set_colours(uint32_t foreground, uint32_t background, bool need_foreground,
                           std::string& out) {
  if (options_.depth == ColourDepth::None) return;
  const bool set_background = !background_known_ || background != background_;
  const bool set_foreground = need_foreground && (!foreground_known_ || foreground != foreground_);
  if (!set_background && !set_foreground) return;
  if (out.ends_with(reset_sequence)) {
    out.replace(out.size() - 1, 1, "0;");
  } else {
    out += "\x1b[";
  }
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
