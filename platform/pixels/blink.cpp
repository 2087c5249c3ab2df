/*
 * Derives the blink phase from a frame or turn count and finds which parts of a text screen look
 * different between two phases. The cursor and cell tests decide what can blink at all. Both
 * bounds functions walk the same changed runs and merge their rectangles, one only measuring, the
 * other also redrawing.
 */
#include "platform/pixels/blink.hpp"

#include "platform/pc/cursor_shape.hpp"
#include "platform/pixels/font.hpp"

namespace pixels {
namespace {

// The smallest rectangle holding every rectangle added to it.
class Bounds {
 public:
  void add(const FrameRect& rect) {
    if (rect.x < left_) left_ = rect.x;
    if (rect.y < top_) top_ = rect.y;
    if (rect.x + rect.width > right_) right_ = rect.x + rect.width;
    if (rect.y + rect.height > bottom_) bottom_ = rect.y + rect.height;
  }
  // False when nothing was added.
  bool get(FrameRect& rect) const {
    if (right_ <= left_ || bottom_ <= top_) return false;
    rect = FrameRect{left_, top_, right_ - left_, bottom_ - top_};
    return true;
  }

 private:
  // Starts inside out, so the first rectangle within the frame sets all four edges, and with
  // nothing added right_ <= left_ makes get() fail.
  int left_ = text_frame_width, top_ = text_frame_height, right_ = 0, bottom_ = 0;
};

}  // namespace

BlinkPhase blink_phase(uint32_t frame) {
  const uint32_t turn = frame / frames_per_blink_turn;
  // The phases repeat every four turns: frame 40 is turn 2, so the cursor shows and blinking text
  // is hidden.
  return BlinkPhase{turn % 2 == 0, turn / 2 % 2 == 0};
}

// The product wraps for huge turns without a jump in phase, since 2^32 is a multiple of the
// 64-frame cycle.
BlinkPhase blink_phase_at_turn(uint32_t turn) { return blink_phase(turn * frames_per_blink_turn); }

bool cursor_blinks(const pc::TextScreen& screen) {
  const pc::Cursor cursor = screen.cursor();
  return cursor.visible && cursor.row < screen.rows() && cursor.column < screen.columns() &&
         !pc::cursor_lines(cursor.start, cursor.stop).empty();
}

bool cell_blinks(const pc::TextScreen& screen, uint8_t row, uint8_t column) {
  const console::Cell cell = screen.cell(row, column);
  if ((cell.attribute & 0x80) == 0) return false;
  // Compares palette colours, not indexes, because two entries may hold the same colour; the
  // background has three bits, as bit 7 is the blink.
  if (screen.palette(cell.attribute & 15) == screen.palette((cell.attribute >> 4) & 7)) {
    return false;
  }
  const uint8_t* lines = glyph(cell.code);
  for (int line = 0; line < glyph_rows; ++line) {
    if (lines[line] != 0) return true;
  }
  return false;
}

bool something_blinks(const pc::TextScreen& screen) {
  if (cursor_blinks(screen)) return true;
  for (uint8_t row = 0; row < screen.rows(); ++row) {
    for (uint8_t column = 0; column < screen.columns(); ++column) {
      if (cell_blinks(screen, row, column)) return true;
    }
  }
  return false;
}

bool blink_change_bounds(const pc::TextScreen& screen, BlinkPhase from, BlinkPhase to,
                         FrameRect& bounds) {
  Bounds changed;
  for_each_blink_change(screen, from, to,
                        [&](CellArea cells) { changed.add(text_frame_rect(screen, cells)); });
  return changed.get(bounds);
}

bool redraw_blink_change(const pc::TextScreen& screen, BlinkPhase from, BlinkPhase to,
                         PixelFormat format, uint32_t* frame, FrameRect& bounds) {
  Bounds changed;
  for_each_blink_change(screen, from, to, [&](CellArea cells) {
    // Drawn in phase `to`, so the next call must pass this phase as its `from`.
    draw_text_frame_cells(screen, to, format, cells, frame);
    changed.add(text_frame_rect(screen, cells));
  });
  return changed.get(bounds);
}

}  // namespace pixels
