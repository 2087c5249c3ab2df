// What a machine that keeps its own text screen finds at start: the page, the
// window and the terminal all start on such a fresh screen.
#include "platform/pc/screen_display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A machine that only has its screen: the calls outside the display do
// nothing.
class FreshScreen final : public pc::ScreenDisplay {
 public:
  void set_mode(const console::DisplayMode& /*mode*/) override {}
  void beep() override {}
  bool take_key(console::KeyPress& /*key*/, console::KeyWait /*wait*/) override { return false; }
  void discard_keys() override {}
  void wait_key() override {}
  console::ClockReading read_clock() override { return {}; }
  bool stdin_is_console() override { return true; }
  bool stdout_is_console() override { return true; }
  int read_stdin_byte() override { return -1; }
  void write_stdout(uint8_t /*code*/) override {}
  void pause(uint8_t /*hundredths*/) override {}
  uint16_t code_offset(console::CallSite /*call_site*/) override { return 0; }
  [[noreturn]] void exit_process(uint8_t /*status*/, bool /*with_status*/) override {
    std::abort();
  }
};

// A VGA in 80x25 colour text, the cursor shown at the top-left as the PC's
// standard two-line underline (lines 6 and 7), which the end of a run gives
// back.
TEST(ScreenDisplay, AFreshScreenIsFoundAsAVgaInColourTextWithTheStandardCursor) {
  FreshScreen machine;
  const console::DisplayFound found = machine.display_found();
  EXPECT_EQ(found.display_class, console::DisplayClass::Colour64);
  EXPECT_EQ(found.adapter, console::Adapter::Vga);
  EXPECT_FALSE(found.monochrome);
  EXPECT_TRUE(found.mode.text);
  EXPECT_TRUE(found.mode.colour);
  EXPECT_EQ(found.mode.columns, 80);
  EXPECT_EQ(found.mode.rows, 25);
  EXPECT_EQ(found.cursor_row, 0);
  EXPECT_EQ(found.cursor_column, 0);
  EXPECT_EQ(found.cursor_start, 6);
  EXPECT_EQ(found.cursor_stop, 7);
  EXPECT_FALSE(found.cursor_hidden);
  EXPECT_EQ(found.page, 0);
}

}  // namespace
