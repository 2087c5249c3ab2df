#include "platform/windows/windows_machine.hpp"

#include "console/keyboard.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/pixels/blink.hpp"
#include "platform/pixels/raster.hpp"
#include "platform/windows/key_translation.hpp"
#include "platform/windows/reveal_hold.hpp"
#include "platform/windows/win32.hpp"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // provided by the linker

namespace win {
WindowsMachine::WindowsMachine() : window_(*this) {}

namespace {
// The fake screen goes by a neutral name in the taskbar and Alt+Tab, where
// the program's own would give the joke away.
constexpr wchar_t own_title[] = L"Quibbletrap";
constexpr wchar_t fake_screen_title[] = L"Windows";
}  // namespace

bool WindowsMachine::open() { return window_.open(own_title); }

// --- the window --------------------------------------------------------------

// The window's blink timer ticks at each turn of the blink. The whole frame
// is drawn when the screen has changed; at a blink, just the cells that the
// blink changes.
void WindowsMachine::draw_frame(uint32_t* frame, uint32_t blink_tick) {
  const pixels::BlinkPhase phase = pixels::blink_phase_at_turn(blink_tick);
  if (!frame_drawn_ || screen_.changed()) {
    pixels::draw_text_frame(screen_, phase, pixels::PixelFormat::Bgra, frame);
    screen_.clear_changed();
    frame_drawn_ = true;
  } else if (phase != frame_phase_) {
    pixels::FrameRect redrawn;
    pixels::redraw_blink_change(screen_, frame_phase_, phase, pixels::PixelFormat::Bgra, frame,
                                redrawn);
  }
  frame_phase_ = phase;
}

bool WindowsMachine::something_blinks() { return pixels::something_blinks(screen_); }

bool WindowsMachine::blink_change(uint32_t from, uint32_t to, pixels::FrameRect& area) {
  return pixels::blink_change_bounds(screen_, pixels::blink_phase_at_turn(from),
                                     pixels::blink_phase_at_turn(to), area);
}

pc::Rgb WindowsMachine::margin_colour() { return pixels::margin_colour(screen_); }

void WindowsMachine::key_down(const KeyMessage& message) {
  console::KeyPress key;
  if (key_press_for(message, key)) press(key, message.repeat);  // else a modifier or a dead key
}

void WindowsMachine::pointer_pressed() { press(pc::pointer_press, false); }

// A press is timed by its message, not by when it is handled: keys typed
// while the program was busy count from when they were typed.
void WindowsMachine::press(const console::KeyPress& key, bool repeat) {
  if (ended_) {
    const auto pressed = static_cast<uint32_t>(GetMessageTime());
    if (press_closes_reveal(reveal_shown_, pressed, repeat)) window_.close();
    return;
  }
  keys_.push(key);
}

void WindowsMachine::close_requested() {
  if (ended_) {
    window_.close();
  } else {
    end_now(0);  // nothing to give back: the window is all the run changed
  }
}

void WindowsMachine::pump(bool wait) {
  MSG message{};
  if (wait) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    if (message.message == WM_QUIT) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void WindowsMachine::key_taken(const console::KeyPress& key) {
  if (console::key_press_counts(key)) cover_screen();
}

void WindowsMachine::cover_screen() {
  if (window_.fullscreen()) return;
  window_.set_title(fake_screen_title);
  window_.enter_fullscreen();
}

void WindowsMachine::end_now(uint8_t status) {
  streams_.flush();
  window_.close();
  ExitProcess(status);
}

// --- display -----------------------------------------------------------------

void WindowsMachine::set_mode(const console::DisplayMode& mode) { screen_.reset(mode.columns); }

void WindowsMachine::beep() { MessageBeep(MB_OK); }

// --- keyboard ----------------------------------------------------------------

bool WindowsMachine::take_key(console::KeyPress& key, console::KeyWait wait) {
  pump(false);
  if (!keys_.pop(key)) {
    if (wait == console::KeyWait::Poll) return false;
    // The program waits for a key: sleep in the message loop until the next
    // message, whatever it is.
    pump(true);
    if (!keys_.pop(key)) return false;
  }
  key_taken(key);
  return true;
}

void WindowsMachine::discard_keys() {
  pump(false);
  keys_.clear();
}

void WindowsMachine::wait_key() {
  console::KeyPress key;
  while (!keys_.pop(key) && window_.is_open()) pump(true);
}

// --- clock and streams -------------------------------------------------------

console::ClockReading WindowsMachine::read_clock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return console::ClockReading{static_cast<uint8_t>(now.wHour), static_cast<uint8_t>(now.wMinute),
                               static_cast<uint8_t>(now.wSecond > 59 ? 59 : now.wSecond),
                               static_cast<uint8_t>(now.wMilliseconds / 10)};
}

bool WindowsMachine::stdin_is_console() { return !streams_.input_redirected(); }

bool WindowsMachine::stdout_is_console() { return !streams_.output_redirected(); }

// Redirected input is read as it comes: the screen is shown first, and the
// window goes on handling its messages while the byte is awaited.
int WindowsMachine::read_stdin_byte() {
  pump(false);
  HANDLE ready = streams_.ask_for_byte();
  int byte = -1;
  while (!streams_.take_byte(byte)) {
    MsgWaitForMultipleObjects(1, &ready, FALSE, INFINITE, QS_ALLINPUT);
    pump(false);
  }
  if (byte >= 0) cover_screen();
  return byte;
}

void WindowsMachine::write_stdout(uint8_t code) { streams_.write_byte(code); }

// --- system ------------------------------------------------------------------

void WindowsMachine::present() {
  if (screen_.changed()) window_.frame_changed();
  window_.paint_now();
}

// The window answers its messages meanwhile; the keys they bring are queued.
void WindowsMachine::pause(uint8_t hundredths) {
  const ULONGLONG until = GetTickCount64() + ULONGLONG{hundredths} * 10;
  for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
    pump(false);
  }
}

// The position within the program's own image, the same in every run
// wherever the image was loaded.
uint16_t WindowsMachine::code_offset(console::CallSite call_site) {
  const auto address = reinterpret_cast<uintptr_t>(call_site.return_address);
  const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
  return static_cast<uint16_t>(address - base);
}

// The last screen shows at once, where the fake screen was; then the
// ordinary window takes it, and it stays there until the window is closed:
// a key or a click from reveal_hold_ms on, the close button or Alt+F4.
void WindowsMachine::exit_process(uint8_t status, bool with_status) {
  streams_.flush();
  ended_ = true;
  present();
  reveal_shown_ = static_cast<uint32_t>(GetTickCount());
  window_.leave_fullscreen();
  window_.set_title(own_title);
  while (window_.is_open()) pump(true);
  ExitProcess(with_status ? status : 0);
}

}  // namespace win
