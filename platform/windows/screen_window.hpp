// The program's one window and the black covers of the other monitors. It
// shows the owner's 720x400 text frame as the shared fit places it, sharp at
// any size, on a margin of the screen's background colour; it starts as an
// ordinary window and can cover its whole monitor. Key presses, mouse
// presses and the close request go to the window's owner.
#pragma once

#include <stdint.h>

#include "platform/pc/display_colours.hpp"
#include "platform/pixels/frame_fit.hpp"
#include "platform/pixels/raster.hpp"
#include "platform/windows/frame_scaler.hpp"
#include "platform/windows/key_message.hpp"
#include "platform/windows/win32.hpp"

namespace win {

// What the window asks of its owner.
class WindowOwner {
 public:
  // Brings `frame` (text_frame_width x text_frame_height BGRA pixels, as
  // last drawn) up to date for blink tick `blink_tick`: the window calls it
  // before it shows the frame.
  virtual void draw_frame(uint32_t* frame, uint32_t blink_tick) = 0;
  // Whether anything blinks; if not, the window needs no blink timer.
  virtual bool something_blinks() = 0;
  // The part of the frame that looks different at blink tick `to` than at
  // `from`; false when nothing does.
  virtual bool blink_change(uint32_t from, uint32_t to, pixels::FrameRect& area) = 0;
  // The colour of everything around the frame.
  virtual pc::Rgb margin_colour() = 0;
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
  // monitor and the system stay awake until it is left. The window and its
  // covers stay above every other window, even when another program takes
  // the focus, and follow every change of the monitors.
  void enter_fullscreen();
  // Back to the ordinary window as it was, repainted at once, the pointer
  // shown again and the monitor free to sleep; then the covers go.
  void leave_fullscreen();
  bool fullscreen() const { return fullscreen_; }

  // The caption, and the name that the taskbar and Alt+Tab give the window.
  void set_title(const wchar_t* title);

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
  bool show_frame(HDC dc, const pixels::FrameFit& fit, const RECT& area);
  // The frame's buffers, made at open(); false when they cannot be made.
  bool make_frame();
  // The buffer of the frame enlarged to `fit`, made again when the fit
  // changes; nullptr when it cannot be. `fresh` tells that it is new.
  HDC shown_frame(const pixels::FrameFit& fit, bool& fresh);
  void on_key(UINT message, WPARAM wparam, LPARAM lparam);
  void update_blink_timer();
  void blink_tick();
  void cover_monitors();
  void remove_covers();
  void monitors_changed();

  static constexpr int max_covers = 16;

  WindowOwner& owner_;
  HWND window_ = nullptr;
  HWND covers_[max_covers] = {};
  int cover_count_ = 0;
  bool fullscreen_ = false;
  bool blink_timer_ = false;
  uint32_t blink_tick_ = 0;
  RECT windowed_{};
  HDC frame_dc_ = nullptr;  // holds the text frame's bitmap
  uint32_t* frame_ = nullptr;
  HDC shown_dc_ = nullptr;  // holds the frame enlarged to the monitor's pixels
  HBITMAP shown_bitmap_ = nullptr;
  uint32_t* shown_ = nullptr;
  pixels::FrameFit shown_fit_;
  FrameScaler scaler_;
};

}  // namespace win
