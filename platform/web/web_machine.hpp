// A browser page as the console's machine. The machine keeps the text screen
// (cells, palette, cursor) and a queue of key presses that the page fills;
// the page paints the screen from the frames the machine draws. Waiting for
// a key suspends the module, so a waiting page uses no processor time.
// Freestanding: no library needed, no heap.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"
#include "platform/pc/key_queue.hpp"
#include "platform/pc/screen_display.hpp"

namespace web {

class WebMachine final : public pc::ScreenDisplay {
 public:
  constexpr WebMachine() = default;

  // Queues a key press the page received; a full queue drops it, as a PC's
  // keyboard buffer does.
  void push_key(console::KeyPress key);

  // The screen the page paints.
  pc::TextScreen& screen() { return screen_; }

  // --- console::Machine ---------------------------------------------------
  void set_mode(const console::DisplayMode& mode) override;
  void beep() override;
  bool take_key(console::KeyPress& key, console::KeyWait wait) override;
  void discard_keys() override;
  void wait_key() override;
  console::ClockReading read_clock() override;
  bool stdin_is_console() override;
  bool stdout_is_console() override;
  int read_stdin_byte() override;
  void write_stdout(uint8_t code) override;
  void present() override;
  void pause(uint8_t hundredths) override;
  uint16_t code_offset(console::CallSite call_site) override;
  [[noreturn]] void exit_process(uint8_t status, bool with_status) override;

 private:
  pc::KeyQueue<16> keys_;  // a PC's keyboard buffer holds 15
};

}  // namespace web
