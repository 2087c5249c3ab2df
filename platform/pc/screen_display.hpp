// The display calls of a machine that keeps the text screen itself and shows
// it its own way: each call changes the machine's TextScreen, which notes the
// change for the next paint. Such a machine derives from this instead of
// console::Machine and implements the rest.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"
#include "platform/pc/text_screen.hpp"

namespace pc {

class ScreenDisplay : public console::Machine {
 public:
  // A VGA with a colour display in 80x25 colour text mode, the cursor at
  // the top-left in the standard underline shape: what a machine that
  // starts on a fresh screen of its own finds.
  console::DisplayFound display_found() override;
  console::DisplayClass display_class() override { return console::DisplayClass::Colour64; }
  void write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                   console::TextAttribute attribute) override;
  void fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  void scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  console::Cell read_cell(uint8_t row, uint8_t column) override;
  void set_palette_entry(uint8_t index, uint8_t colour) override;
  void set_palette(const uint8_t (&entries)[16], uint8_t border) override;
  void place_cursor(uint8_t row, uint8_t column) override;
  void shape_cursor(uint8_t start, uint8_t stop, bool visible) override;

 protected:
  constexpr ScreenDisplay() = default;
  ~ScreenDisplay() = default;
  ScreenDisplay(const ScreenDisplay&) = default;
  ScreenDisplay& operator=(const ScreenDisplay&) = default;

  TextScreen screen_;
};

}  // namespace pc
