// Paints a TextScreen on a terminal with escape sequences. It remembers
// what the terminal shows, so each frame sends only the cells whose look
// changed (a palette change repaints exactly the cells that use the
// entry), and colour escapes only where the colour changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/colours.hpp"
#include "platform/terminal/text_screen.hpp"

namespace terminal {

struct RenderOptions {
  ColourDepth depth = ColourDepth::Direct;
  bool utf8 = true;                   // glyphs as UTF-8, else ASCII stand-ins
  bool erase_uses_background = true;  // erasing paints the current background
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options, int terminal_rows = 25, int terminal_columns = 80);

  // The terminal's size changed: the next frame repaints everything.
  void resize(int terminal_rows, int terminal_columns);
  // The terminal's contents are unknown (after a suspend, a mode change):
  // the next frame repaints everything.
  void invalidate() { full_repaint_ = true; }

  // Appends the escape sequences and glyphs that make the terminal show
  // `screen` at its top-left, the rest of the terminal black.
  void render(const TextScreen& screen, std::string& out);

  // Appends what hands the terminal back: colours reset, the cursor at
  // `screen`'s cursor, visible, in the terminal's own shape.
  void append_hand_back(const TextScreen& screen, std::string& out);

 private:
  struct Look {
    uint8_t code = ' ';
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool known = false;
  };

  Look look_of(const TextScreen& screen, int row, int column) const;
  static bool same_look(const Look& shown, const Look& wanted);
  int visible_rows(const TextScreen& screen) const;
  int visible_columns(const TextScreen& screen) const;
  Look& shown(int row, int column);

  void repaint_all(const TextScreen& screen, std::string& out);
  void erase_all_if_cheaper(const TextScreen& screen, std::string& out);
  void paint_row(const TextScreen& screen, int row, std::string& out);
  void paint_cursor(const TextScreen& screen, std::string& out);

  void move_to(const TextScreen& screen, int row, int column, std::string& out);
  void set_colours(uint32_t foreground, uint32_t background, bool need_foreground,
                   std::string& out);
  void put_glyph(uint8_t code, std::string& out);
  void erase_everything(uint32_t background, std::string& out);

  RenderOptions options_;
  int terminal_rows_;
  int terminal_columns_;
  bool full_repaint_ = true;
  uint32_t palette_values_[16] = {};  // NOLINT(*-avoid-c-arrays)
  uint32_t black_ = 0;

  // What the terminal shows, for the cells of the grid that fit on it.
  std::vector<Look> shown_;
  int shown_columns_ = 0;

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
};

}  // namespace terminal
