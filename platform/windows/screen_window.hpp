// The program's one window and the black covers of the other monitors. It
// shows the machine's 640x400 frame scaled by a whole factor and centred on
// a black margin; it starts as an ordinary window and can cover its whole
// monitor. Key presses and the close request go to the window's owner.
#pragma once

#include <stdint.h>

#include "platform/windows/key_message.hpp"
#include "platform/windows/win32.hpp"

namespace win {

// What the window asks of its owner.
class WindowOwner {
 public:
  // The frame to show, 0x00RRGGBB pixels row by row, for cursor blink
  // phase `blink_phase` (it counts blink intervals).
  virtual const uint32_t* frame(uint32_t blink_phase) = 0;
  // Where the blinking part of the frame lies, in frame pixels; false when
  // nothing blinks, so the window needs no blink timer.
  virtual bool blinking_area(int& x, int& y, int& width, int& height) = 0;
  virtual void key_down(const KeyMessage& key) = 0;
  // A mouse button went down on the screen itself, not on the window's
  // frame or caption.
  virtual void pointer_pressed() = 0;
  // The close button, or the system's request to close.
  virtual void close_requested() = 0;

 protected:
  WindowOwner() = default;
  ~WindowOwner() = default;
  WindowOwner(const WindowOwner&) = default;
  WindowOwner& operator=(const WindowOwner&) = default;
};

class ScreenWindow {
 public:
  explicit ScreenWindow(WindowOwner& owner) : owner_(owner) {}
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Opens the ordinary window at the largest whole scale that fits the work
  // area of the monitor under the mouse pointer, centred on it. False when
  // no window can be made; GetLastError() then tells why.
  bool open(const wchar_t* title);

  // Borderless and topmost over the whole monitor the window is on; every
  // other monitor is covered in black, and the mouse pointer is hidden. The
  // display and the system stay awake until it is left. The window and its
  // covers stay above every other window, even when another program takes
  // the focus, and follow every change of the displays.
  void enter_fullscreen();
  // Back to the ordinary window as it was, the pointer shown again, and the
  // display free to sleep.
  void leave_fullscreen();
  bool fullscreen() const { return fullscreen_; }

  // The frame changed: the window repaints it.
  void frame_changed();
  // Repaints what is pending now, before the program goes on to wait.
  void paint_now();
  // Closes the window and its covers.
  void close();
  bool is_open() const { return window_ != nullptr; }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK cover_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  void on_key(UINT message, WPARAM wparam, LPARAM lparam);
  void update_blink_timer();
  void blink_tick();
  void cover_monitors();
  void remove_covers();
  void displays_changed();

  static constexpr int max_covers = 16;

  WindowOwner& owner_;
  HWND window_ = nullptr;
  HWND covers_[max_covers] = {};
  int cover_count_ = 0;
  bool fullscreen_ = false;
  bool blink_timer_ = false;
  uint32_t blink_phase_ = 0;
  RECT windowed_{};
};

}  // namespace win
