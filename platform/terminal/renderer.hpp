// Paints a TextScreen on a terminal with escape sequences. The grid stands
// in the middle of the terminal, every cell around it in the colour of
// palette entry 0, so the whole terminal takes the screen's background. The
// renderer remembers what the terminal shows, so each frame sends only the
// cells whose look changed (a palette change repaints exactly the cells that
// use the entry), and colour escapes only where the colour changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/cp437.hpp"
#include "platform/pc/text_screen.hpp"
#include "platform/terminal/colours.hpp"
#include "platform/terminal/default_colours.hpp"

namespace terminal {

struct RenderOptions {
  ColourDepth depth = ColourDepth::Direct;
  bool utf8 = true;                   // glyphs as UTF-8, else ASCII stand-ins
  bool erase_uses_background = true;  // erasing paints the current background
  // What switches to the terminal's alternate screen and back; empty when
  // it has none. The run is drawn there, so nothing of it reaches the
  // scrollback, and the last screen's text is drawn on the normal screen at
  // the end.
  std::string enter_alternate_screen;
  std::string leave_alternate_screen;
  // Takes CSI n S: the whole screen scrolled up n rows at once, the rows
  // scrolled off kept in the normal screen's history as line feeds keep
  // them. Else the end scrolls with line feeds.
  bool scrolls_up_by_count = false;
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options, int terminal_rows = 25, int terminal_columns = 80);

  // Where a frame's bytes go once they pass a limit, so that a frame for a
  // huge terminal (which may need a byte for every one of its cells) never
  // piles up in memory: `spill` takes the bytes so far and clears them. No
  // spill: the frame stays whole in memory.
  void set_spill(std::function<void(std::string&)> spill) { spill_ = std::move(spill); }
  static constexpr size_t spill_limit = size_t{1} << 20;

  // The terminal's own colours, as it answered at the start. Those it
  // answered follow the screen during the run (the background: the frame
  // around the cells, in palette entry 0's colour; the cursor colour: the
  // cell under the cursor's), and every ending sets them back to exactly
  // the answer. Set before the first frame.
  void set_terminal_colours(DefaultColours colours) {
    terminal_colours_ = std::move(colours);
    background_shown_ = terminal_colours_.background;
    cursor_colour_shown_ = terminal_colours_.cursor;
  }

  // The terminal's size is now this: if it changed, the next frame centres
  // the grid again and repaints everything.
  void resize(int terminal_rows, int terminal_columns);

  // The largest terminal the renderer believes in; a larger size reported
  // (by mistake, or by a hostile program) counts as this one, so the grid
  // stands in the middle of its top-left part. Without back-colour erase
  // every cell around the grid costs a byte in each frame that paints the
  // margin, and this keeps such a frame to about 2 MB. The largest real
  // terminals, a tiny font on an 8K monitor, stay well within it.
  static constexpr int largest_rows = 1024;
  static constexpr int largest_columns = 2048;

  // The terminal's contents are unknown (after a mode change): the next
  // frame repaints everything.
  void invalidate() { full_repaint_ = true; }

  // Appends the escape sequences and glyphs that make the terminal show
  // `screen` centred on it, the cells around it in palette entry 0's colour.
  // The first frame (and the first after a suspend) takes the terminal over.
  void render(const pc::TextScreen& screen, std::string& out);

  // Appends what hands the terminal back for a while (a suspend): colours
  // reset, the cursor visible in the terminal's own shape and colour, the
  // normal screen back. The next frame takes the terminal over again.
  void append_suspend(const pc::TextScreen& screen, std::string& out);

  // Appends what hands the terminal back at the end: the terminal's own
  // colours back, then the text of `screen` drawn once, where it stood, on
  // the normal screen (whose earlier contents are scrolled into its
  // history), every other cell in the terminal's own colours; the cursor
  // visible in the terminal's own shape and colour at column 1 on the row
  // of `screen`'s cursor, or on a fresh line under the terminal's last row.
  void append_hand_back(const pc::TextScreen& screen, std::string& out);

  // What the end appends when nothing can be known of the terminal (a
  // crash): colours, cursor, mouse and screen back, no position.
  std::string emergency_hand_back() const;

 private:
  struct Look {
    uint32_t foreground = 0;
    uint32_t background = 0;
    uint8_t code = ' ';
    bool known = false;
    bool blank = true;  // the glyph leaves the cell empty: its foreground never shows
  };
  static Look blank_look(uint32_t background) { return Look{0, background, ' ', true, true}; }

  // Where the grid's top-left cell stands on the terminal.
  struct Origin {
    int row = 0;
    int column = 0;
  };
  Origin origin_of(const pc::TextScreen& screen) const;

  // The part of the grid on the terminal, in terminal coordinates. The
  // margin is the rest of the terminal: all of it one colour, so it is
  // remembered as one look, never cell by cell.
  struct Area {
    int top = 0, left = 0, rows = 0, columns = 0;
    bool operator==(const Area&) const = default;
    bool holds(int row, int column) const {
      return row >= top && row < top + rows && column >= left && column < left + columns;
    }
    size_t index(int row, int column) const {
      return static_cast<size_t>(row - top) * static_cast<size_t>(columns) +
             static_cast<size_t>(column - left);
    }
  };
  Area grid_area(const pc::TextScreen& screen) const;

  // Looks are read in terminal coordinates: cells around the grid are
  // blanks in palette entry 0's colour. These run for every cell of every
  // frame, so they stay inline.
  Look look_of(const pc::TextScreen& screen, int row, int column) const {
    const int grid_row = row - origin_.row, grid_column = column - origin_.column;
    if (grid_row < 0 || grid_row >= screen.rows() || grid_column < 0 ||
        grid_column >= screen.columns()) {
      return margin_look();
    }
    const console::Cell cell = screen.cell(grid_row, grid_column);
    return Look{palette_values_[cell.attribute & 15], background_values_[(cell.attribute >> 4) & 7],
                cell.code, true, pc::glyph_is_blank(cell.code)};
  }
  static bool same_look(const Look& shown, const Look& wanted) {
    return shown.known && shown.background == wanted.background &&
           ((shown.blank && wanted.blank) ||
            (shown.code == wanted.code && shown.foreground == wanted.foreground));
  }
  // What the terminal shows at a cell, and the record of what it now shows
  // there; the margin's record changes only when the whole margin is painted.
  Look shown(int row, int column) const {
    return shown_area_.holds(row, column) ? shown_[shown_area_.index(row, column)] : margin_shown_;
  }
  void record(int row, int column, const Look& look) {
    if (shown_area_.holds(row, column)) shown_[shown_area_.index(row, column)] = look;
  }
  Look margin_look() const { return blank_look(background_values_[0]); }
  // Paints the whole margin when it shows another colour.
  void paint_margin(const pc::TextScreen& screen, std::string& out);
  void paint_blanks(const pc::TextScreen& screen, int row, int first, int end, std::string& out);
  // The margin, then the grid's cells that changed.
  void paint_area(const pc::TextScreen& screen, std::string& out);
  void spill_if_full(std::string& out);

  void read_palette(const pc::TextScreen& screen, bool at_the_end = false);
  // Everything but the cursor.
  void paint_cells(const pc::TextScreen& screen, std::string& out);
  void take_over(std::string& out);
  void clear_terminal(const pc::TextScreen& screen, std::string& out);
  // The foreground of the text about to be painted at `row`, `column` on
  // `background`; false when that cell is blank, right already, or on
  // another background.
  bool foreground_ahead(const pc::TextScreen& screen, int row, int column, uint32_t background,
                        uint32_t& foreground);
  // The foreground of the first text in `grid` (terminal coordinates), when
  // it stands on `background`.
  bool first_text_foreground(const pc::TextScreen& screen, const Area& grid, uint32_t background,
                             uint32_t& foreground) const;
  void update_default_colours(const pc::TextScreen& screen, std::string& out);
  void erase_all_if_cheaper(const pc::TextScreen& screen, std::string& out);
  void paint_row(const pc::TextScreen& screen, int row, std::string& out);
  void paint_cursor(const pc::TextScreen& screen, std::string& out);
  // Paints the text of one row for the end; false when the row has none.
  bool paint_text_of_row(const pc::TextScreen& screen, int row, int first, int end,
                         std::string& out);
  void scroll_whole_terminal(std::string& out);
  // Mouse reporting off and the terminal's own colours set back.
  void append_colours_back(std::string& out);
  // The cursor visible in the terminal's own shape.
  void append_cursor_back(std::string& out);

  // Gets the cursor to a cell, writing again a short run of cells that are
  // already right where that costs fewer bytes than a cursor movement.
  void reach(const pc::TextScreen& screen, int row, int column, std::string& out);
  // Whether cells `first` to `end` - 1 of `row` can be written again with
  // the colours set now, one byte each.
  bool rewritable(const pc::TextScreen& screen, int row, int first, int end) const;
  // Writes the cells from the cursor up to `end` of the cursor's row again.
  void rewrite(const pc::TextScreen& screen, int row, int end, std::string& out);
  // Moves the cursor by the shortest sequence; it never writes a cell.
  void move_to(int row, int column, std::string& out);
  std::string movement(int row, int column) const;
  void set_colours(uint32_t foreground, uint32_t background, bool need_foreground,
                   std::string& out);
  void reset_colours(std::string& out);
  void put_glyph(uint8_t code, std::string& out);

  bool has_alternate_screen() const { return !options_.enter_alternate_screen.empty(); }

  RenderOptions options_;
  int terminal_rows_;
  int terminal_columns_;
  bool full_repaint_ = true;
  bool taken_over_ = false;
  uint32_t palette_values_[16] = {};
  uint32_t background_values_[16] = {};  // as backgrounds: see read_palette
  Origin origin_;

  // What the terminal shows: the grid's area cell by cell, the margin as one.
  Area shown_area_;
  std::vector<Look> shown_;
  Look margin_shown_;
  std::function<void(std::string&)> spill_;

  // The terminal's state as our output left it.
  bool position_known_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool foreground_known_ = false;
  bool background_known_ = false;
  uint32_t foreground_ = 0;
  uint32_t background_ = 0;
  bool cursor_state_known_ = false;
  bool cursor_shown_ = false;
  bool cursor_block_ = false;
  // The terminal's own colours as it answered, and the ones it shows now
  // (as #rrggbb): each is set only when it is not shown already, and set
  // back only when another shows.
  DefaultColours terminal_colours_;
  std::string background_shown_;
  std::string cursor_colour_shown_;
};

}  // namespace terminal
