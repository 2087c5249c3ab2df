// A Win32 window as the console's machine. The machine keeps the cells, the
// palette and the cursor itself and shows them as pixels in its one window;
// keys come from that window's own messages, and every wait blocks in the
// message loop. It changes no setting of the system, so nothing outlives
// the run; its windows end with the process, however it ends.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"
#include "platform/pc/key_queue.hpp"
#include "platform/pc/screen_display.hpp"
#include "platform/windows/screen_window.hpp"
#include "platform/windows/std_streams.hpp"

namespace win {

class WindowsMachine final : public pc::ScreenDisplay, private WindowOwner {
 public:
  WindowsMachine();
  ~WindowsMachine() = default;
  WindowsMachine(const WindowsMachine&) = delete;
  WindowsMachine& operator=(const WindowsMachine&) = delete;

  // Opens the window showing the empty screen; false when none can be made.
  bool open();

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
  // --- WindowOwner ---------------------------------------------------------
  void draw_frame(uint32_t* frame, uint32_t blink_tick) override;
  bool something_blinks() override;
  bool blink_change(uint32_t from, uint32_t to, pixels::FrameRect& area) override;
  pc::Rgb margin_colour() override;
  void key_down(const KeyMessage& key) override;
  void pointer_pressed() override;
  void close_requested() override;

  // Handles every message waiting; with `wait`, first waits for one.
  void pump(bool wait);
  // A key press that the window has taken; after the end, a new one closes.
  void press(const console::KeyPress& key, bool repeat);
  // The program's key has come: the prank covers the screen from now on.
  void key_taken(const console::KeyPress& key);
  // The fake screen's window over the whole monitor, by a neutral name.
  void cover_screen();
  [[noreturn]] void end_now(uint8_t status);

  ScreenWindow window_;
  StdStreams streams_;
  pc::KeyQueue<256> keys_;  // large enough that no burst of typing loses a key
  bool frame_drawn_ = false;
  pixels::BlinkPhase frame_phase_;  // the blink phase the window's frame shows

  bool ended_ = false;         // the run is over; the window shows its last screen
  uint32_t reveal_shown_ = 0;  // the tick count when it first showed
};

}  // namespace win
