// A scripted machine in memory: the shared text screen as its display, a
// queue of key presses, a settable clock and captured standard output. Its
// "end the process" throws ProcessEnded, so a test can run the whole program
// and then look at every cell.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/machine.hpp"
#include "platform/pc/screen_display.hpp"
#include "tests/support/screen_image.hpp"

namespace support {

// Thrown by exit_process.
struct ProcessEnded {
  int status;  // -1 when the process ended without a status
};

// The display calls that change the mode, the cells or the palette, in the
// order the console made them, for tests that check how a screen was drawn
// (for instance that a text went out in one write).
struct DisplayCall {
  std::string name;  // "write_cells", "fill_rows", "scroll_up", "set_mode", ...
  int a = 0, b = 0, c = 0;
};

class MemoryMachine final : public pc::ScreenDisplay {
 public:
  // A machine whose display was found as described (the default: VGA with a
  // colour display in 80x25 colour text mode, cursor at the top-left).
  explicit MemoryMachine(const console::DisplayFound& found = {});

  // --- the script ----------------------------------------------------------
  std::deque<console::KeyPress> keys;      // waiting key presses, oldest first
  console::ClockReading clock;             // what every clock reading returns
  std::optional<std::string> stdin_bytes;  // standard input redirected: its bytes
  bool stdout_redirected = false;          // standard output captured in `stdout_text`
  console::SystemVersion system_version{7, 10};
  bool break_flag = true;
  // Called before each take_key / read_stdin_byte, with the number of polls
  // so far: lets a test act between polls (say, take a snapshot at the first
  // wait, or type a key).
  std::function<void(MemoryMachine&, int poll)> on_poll;

  // --- what happened -------------------------------------------------------
  std::string stdout_text;
  std::vector<DisplayCall> calls;
  int polls = 0;
  int beeps = 0;
  int discards = 0;
  int key_waits = 0;
  // The waits, in order: "present", "pause <hundredths>", "rest" (a poll let
  // rest that found no key), "wait_key", "read_stdin_byte", "exit".
  std::vector<std::string> waits;
  // Rests, pauses, key waits and standard-input reads that came while the
  // display had changed since the last present(): each one a screen the
  // person would not see.
  int unpresented_waits = 0;
  bool handlers_taken = false;

  // --- the display ---------------------------------------------------------
  const pc::TextScreen& screen() const { return screen_; }
  const console::DisplayMode& mode() const { return mode_; }
  uint8_t page() const { return page_; }
  // The display as an earlier program left it, for a test to set up before
  // the run. Changes made through it are not display calls: none is recorded.
  pc::TextScreen& left_behind() { return screen_; }
  // A palette and border the display could be read to hold at start, which
  // give_back_found_palette puts back; none by default.
  std::optional<std::vector<uint8_t>> found_palette;  // the 16 entries, then the border

  // What a person sees now: characters, display colours through the
  // palette (as the Colour64 scheme numbers them), the cursor.
  ScreenImage image() const { return image_of(screen_); }
  // The characters of one row (counted from 1).
  std::string row_text(int row) const { return image().row_text(row); }

  // Runs the whole program on this machine and returns the exit status.
  int run(void (*program)());

  // --- console::Machine ---------------------------------------------------
  console::DisplayFound display_found() override { return found_; }
  console::DisplayClass display_class() override { return found_.display_class; }
  void set_mode(const console::DisplayMode& m) override;
  void write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                   console::TextAttribute attribute) override;
  void fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  void scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  void set_palette_entry(uint8_t index, uint8_t colour) override;
  void set_palette(const uint8_t (&entries)[16], uint8_t border) override;
  bool give_back_found_palette() override;
  void show_page(uint8_t page) override { page_ = page; }
  void beep() override { ++beeps; }
  bool take_key(console::KeyPress& key, console::KeyWait wait) override;
  void discard_keys() override;
  void wait_key() override;
  console::ClockReading read_clock() override { return clock; }
  bool stdin_is_console() override { return !stdin_bytes.has_value(); }
  bool stdout_is_console() override { return !stdout_redirected; }
  int read_stdin_byte() override;
  void write_stdout(uint8_t code) override { stdout_text.push_back(static_cast<char>(code)); }
  console::SystemVersion version() override { return system_version; }
  bool break_checking() override { return break_flag; }
  void set_break_checking(bool on) override { break_flag = on; }
  void take_over_handlers() override { handlers_taken = true; }
  void give_back_handlers() override { handlers_taken = false; }
  void present() override;
  void pause(uint8_t hundredths) override;
  uint16_t code_base() override { return 0x1234; }
  uint16_t code_offset(console::CallSite call_site) override;
  [[noreturn]] void exit_process(uint8_t status, bool with_status) override;

 private:
  console::DisplayFound found_;
  console::DisplayMode mode_;
  uint8_t page_ = 0;
  size_t stdin_position_ = 0;

  void record_wait(std::string name);
};

}  // namespace support
