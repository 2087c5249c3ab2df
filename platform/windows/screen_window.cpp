#include "platform/windows/screen_window.hpp"

#include "platform/pixels/blink_phase.hpp"
#include "platform/pixels/frame_fit.hpp"
#include "platform/windows/window_size.hpp"

namespace win {
namespace {

constexpr wchar_t window_class[] = L"QuibbletrapScreen";
constexpr wchar_t cover_class[] = L"QuibbletrapCover";
constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD fullscreen_style = WS_POPUP;
constexpr UINT_PTR blink_timer_id = 1;
constexpr WORD program_icon = 1;  // its id in resources/quibbletrap.rc

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// The monitor under the mouse pointer: where a double-click started the
// program, and so where the prankster sits.
HMONITOR monitor_under_pointer() {
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  return MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
}

RECT monitor_area(HMONITOR monitor, bool work_area) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info) == 0) {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return work_area ? info.rcWork : info.rcMonitor;
}

HMONITOR monitor_of(HWND window) { return MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST); }

void place(HWND window, HWND after, const RECT& area, UINT flags) {
  SetWindowPos(window, after, area.left, area.top, area.right - area.left, area.bottom - area.top,
               flags);
}

bool key_message(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

uint8_t scan_code_of(LPARAM lparam) { return static_cast<uint8_t>(LOBYTE(HIWORD(lparam))); }

// Takes the character message at the front of the queue if it was typed by
// the key with `scan_code`. Only character messages are looked at: a key
// message queued behind, such as the next key of an Alt chord typed at once,
// keeps its place for its own turn.
bool take_character_of(HWND window, uint8_t scan_code, MSG& typed) {
  struct Range {
    UINT first, last;
  };
  constexpr Range ranges[] = {{WM_CHAR, WM_DEADCHAR}, {WM_SYSCHAR, WM_SYSDEADCHAR}};
  for (const Range range : ranges) {
    if (PeekMessageW(&typed, window, range.first, range.last, PM_NOREMOVE) != 0 &&
        scan_code_of(typed.lParam) == scan_code) {
      return PeekMessageW(&typed, window, typed.message, typed.message, PM_REMOVE) != 0;
    }
  }
  return false;
}

}  // namespace

ScreenWindow::~ScreenWindow() { close(); }

bool ScreenWindow::open(const wchar_t* title) {
  if (!make_frame()) return false;
  WNDCLASSEXW screen{};
  screen.cbSize = sizeof screen;
  screen.style = CS_HREDRAW | CS_VREDRAW;  // a new size fits the frame anew: all of it is drawn
  screen.lpfnWndProc = window_procedure;
  screen.hInstance = instance();
  screen.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  screen.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  screen.hIcon = LoadIconW(instance(), MAKEINTRESOURCEW(program_icon));
  screen.lpszClassName = window_class;
  if (RegisterClassExW(&screen) == 0) return false;
  WNDCLASSEXW cover = screen;
  cover.lpfnWndProc = cover_procedure;
  cover.hIcon = nullptr;
  cover.lpszClassName = cover_class;
  if (RegisterClassExW(&cover) == 0) return false;

  const RECT work = monitor_area(monitor_under_pointer(), true);
  RECT border{0, 0, 0, 0};
  AdjustWindowRectEx(&border, windowed_style, FALSE, 0);
  const ClientSize client = windowed_client(work.right - work.left, work.bottom - work.top,
                                            border.right - border.left, border.bottom - border.top);
  const int width = client.width + (border.right - border.left);
  const int height = client.height + (border.bottom - border.top);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;

  window_ = CreateWindowExW(0, window_class, title, windowed_style, left, top, width, height,
                            nullptr, nullptr, instance(), this);
  if (window_ == nullptr) return false;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  return true;
}

void ScreenWindow::enter_fullscreen() {
  if (window_ == nullptr || fullscreen_) return;
  GetWindowRect(window_, &windowed_);
  fullscreen_ = true;
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  SetWindowLongPtrW(window_, GWL_STYLE, fullscreen_style | WS_VISIBLE);
  place(window_, HWND_TOPMOST, monitor_area(monitor_of(window_), false),
        SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  cover_monitors();
  SetForegroundWindow(window_);
  SetFocus(window_);
  SetCursor(nullptr);
  InvalidateRect(window_, nullptr, FALSE);
}

// The covers go last: taking a window off the screen can take a while (two
// seconds each under wine with no window manager), and the window's own
// screen shows first.
void ScreenWindow::leave_fullscreen() {
  if (window_ == nullptr || !fullscreen_) return;
  fullscreen_ = false;
  SetWindowLongPtrW(window_, GWL_STYLE, windowed_style | WS_VISIBLE);
  place(window_, HWND_NOTOPMOST, windowed_, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  SetThreadExecutionState(ES_CONTINUOUS);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
  remove_covers();
}

void ScreenWindow::set_title(const wchar_t* title) {
  if (window_ != nullptr) SetWindowTextW(window_, title);
}

// A monitor added, removed or changed in size or scale: the fullscreen
// window covers its monitor again as it now is, and the covers the others.
void ScreenWindow::monitors_changed() {
  if (window_ == nullptr) return;
  if (fullscreen_) {
    place(window_, HWND_TOPMOST, monitor_area(monitor_of(window_), false), SWP_NOACTIVATE);
    remove_covers();
    cover_monitors();
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void ScreenWindow::frame_changed() {
  if (window_ == nullptr) return;
  InvalidateRect(window_, nullptr, FALSE);
  update_blink_timer();
}

void ScreenWindow::paint_now() {
  if (window_ != nullptr) UpdateWindow(window_);
}

void ScreenWindow::close() {
  remove_covers();
  if (window_ == nullptr) return;
  KillTimer(window_, blink_timer_id);
  HWND window = window_;
  window_ = nullptr;
  DestroyWindow(window);
}

// --- covers of the other monitors -------------------------------------------

void ScreenWindow::cover_monitors() {
  struct Search {
    HMONITOR own;
    ScreenWindow* window;
  } search{monitor_of(window_), this};
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT area, LPARAM context) -> BOOL {
        auto& found = *pointer_from_integer<Search>(context);
        ScreenWindow& self = *found.window;
        if (monitor == found.own || self.cover_count_ == max_covers) return TRUE;
        HWND cover =
            CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cover_class, L"",
                            WS_POPUP, area->left, area->top, area->right - area->left,
                            area->bottom - area->top, nullptr, nullptr, instance(), nullptr);
        if (cover == nullptr) return TRUE;
        // Shown without taking the keyboard from the fake screen: wine
        // activates a window created visible, whatever its style says.
        ShowWindow(cover, SW_SHOWNOACTIVATE);
        self.covers_[self.cover_count_++] = cover;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
}

void ScreenWindow::remove_covers() {
  while (cover_count_ > 0) DestroyWindow(covers_[--cover_count_]);
}

// --- painting ----------------------------------------------------------------

namespace {

using pixels::text_frame_height;
using pixels::text_frame_width;

BITMAPINFO top_down_bitmap(int width, int height) {
  BITMAPINFO bitmap{};
  bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
  bitmap.bmiHeader.biWidth = width;
  bitmap.bmiHeader.biHeight = -height;  // top row first
  bitmap.bmiHeader.biPlanes = 1;
  bitmap.bmiHeader.biBitCount = 32;
  bitmap.bmiHeader.biCompression = BI_RGB;
  return bitmap;
}

// `value` * `numerator` / `denominator`, rounded down or, with `up`, up;
// `value` and `numerator` not negative, `denominator` positive.
int scaled(int value, int numerator, int denominator, bool up) {
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + (up ? denominator - 1 : 0)) / denominator);
}

int clamped(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// The monitor pixels that frame pixels `area` show on, one more on each
// side, where smoothing mixes in the neighbours.
RECT monitor_pixels(const pixels::FrameFit& fit, const pixels::FrameRect& area) {
  const pixels::FrameRect& frame = fit.frame;
  return RECT{frame.x + scaled(area.x, frame.width, text_frame_width, false) - 1,
              frame.y + scaled(area.y, frame.height, text_frame_height, false) - 1,
              frame.x + scaled(area.x + area.width, frame.width, text_frame_width, true) + 1,
              frame.y + scaled(area.y + area.height, frame.height, text_frame_height, true) + 1};
}

pixels::FrameFit client_fit(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return pixels::fit_frame(client.right, client.bottom);
}

}  // namespace

// The scaler's tables are taken from the system as zeroed pages: in static
// storage the .exe would carry them.
bool ScreenWindow::make_frame() {
  void* tables =
      VirtualAlloc(nullptr, sizeof(FrameScaler::Tables), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (tables == nullptr) return false;
  scaler_.use_tables(static_cast<FrameScaler::Tables*>(tables));
  frame_dc_ = CreateCompatibleDC(nullptr);
  if (frame_dc_ == nullptr) return false;
  const BITMAPINFO bitmap = top_down_bitmap(text_frame_width, text_frame_height);
  void* bits = nullptr;
  HBITMAP frame = CreateDIBSection(frame_dc_, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (frame == nullptr) return false;
  SelectObject(frame_dc_, frame);
  frame_ = static_cast<uint32_t*>(bits);
  return true;
}

HDC ScreenWindow::shown_frame(const pixels::FrameFit& fit, bool& fresh) {
  fresh = false;
  if (shown_dc_ != nullptr && shown_ != nullptr && fit == shown_fit_) return shown_dc_;
  if (shown_dc_ == nullptr) shown_dc_ = CreateCompatibleDC(nullptr);
  if (shown_dc_ == nullptr || !scaler_.set_fit(fit)) return nullptr;
  const BITMAPINFO bitmap = top_down_bitmap(fit.frame.width, fit.frame.height);
  void* bits = nullptr;
  HBITMAP shown = CreateDIBSection(shown_dc_, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (shown == nullptr) return nullptr;
  SelectObject(shown_dc_, shown);
  if (shown_bitmap_ != nullptr) DeleteObject(shown_bitmap_);
  shown_bitmap_ = shown;
  shown_ = static_cast<uint32_t*>(bits);
  shown_fit_ = fit;
  fresh = true;
  return shown_dc_;
}

// Shows the frame on the monitor pixels `area` of the client area (all of
// it when the enlarged frame is new); true when the frame could be shown.
// Only that part is enlarged again: at a blink, the cursor's cell. The
// enlarged frame goes to the window pixel for pixel.
bool ScreenWindow::show_frame(HDC dc, const pixels::FrameFit& fit, const RECT& area) {
  const pixels::FrameRect& frame = fit.frame;
  owner_.draw_frame(frame_, blink_tick_);
  bool fresh = false;
  HDC shown = shown_frame(fit, fresh);
  if (shown == nullptr) return false;
  const RECT part = fresh ? RECT{0, 0, frame.width, frame.height}
                          : RECT{clamped(area.left - frame.x, 0, frame.width),
                                 clamped(area.top - frame.y, 0, frame.height),
                                 clamped(area.right - frame.x, 0, frame.width),
                                 clamped(area.bottom - frame.y, 0, frame.height)};
  scaler_.scale(frame_, part.left, part.top, part.right, part.bottom, shown_);
  BitBlt(dc, frame.x + part.left, frame.y + part.top, part.right - part.left,
         part.bottom - part.top, shown, part.left, part.top, SRCCOPY);
  return true;
}

// The frame and, in the same paint, the margin in its colour: the whole
// monitor turns blue at once with the palette.
void ScreenWindow::paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  const pixels::FrameFit fit = client_fit(window_);
  const pixels::FrameRect& frame = fit.frame;
  if (show_frame(dc, fit, paint.rcPaint)) {
    ExcludeClipRect(dc, frame.x, frame.y, frame.x + frame.width, frame.y + frame.height);
  }
  const pc::Rgb margin = owner_.margin_colour();
  HBRUSH brush = CreateSolidBrush(RGB(margin.red, margin.green, margin.blue));
  RECT client{};
  GetClientRect(window_, &client);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(window_, &paint);
}

// The timer runs only while something blinks, so a still screen costs no
// wake-ups at all.
void ScreenWindow::update_blink_timer() {
  const bool wanted = owner_.something_blinks();
  if (wanted == blink_timer_) return;
  blink_timer_ = wanted;
  if (wanted) {
    SetTimer(window_, blink_timer_id, pixels::blink_turn_milliseconds, nullptr);
  } else {
    KillTimer(window_, blink_timer_id);
  }
}

void ScreenWindow::blink_tick() {
  const uint32_t from = blink_tick_++;
  if (!owner_.something_blinks()) {
    update_blink_timer();
    return;
  }
  pixels::FrameRect area;
  if (!owner_.blink_change(from, blink_tick_, area)) return;
  // Drawn at once rather than through a paint message: a blink is the only
  // drawing while the program waits, and the cheaper the better.
  const pixels::FrameFit fit = client_fit(window_);
  const RECT shown = monitor_pixels(fit, area);
  HDC dc = GetDC(window_);
  if (dc == nullptr || !show_frame(dc, fit, shown)) InvalidateRect(window_, &shown, FALSE);
  if (dc != nullptr) ReleaseDC(window_, dc);
}

// --- messages ----------------------------------------------------------------

// A key going down, paired with the character message that TranslateMessage
// has just queued for it, so the two reach the owner as one key press.
void ScreenWindow::on_key(UINT message, WPARAM wparam, LPARAM lparam) {
  KeyMessage key;
  key.scan_code = scan_code_of(lparam);
  key.extended = (HIWORD(lparam) & KF_EXTENDED) != 0;
  key.repeat = (HIWORD(lparam) & KF_REPEAT) != 0;
  key.shift = held(VK_SHIFT);
  key.ctrl = held(VK_CONTROL);
  // The key's own flag, not the message: F10 alone comes as a system key
  // without Alt. With Ctrl held the message carries no flag, so the key
  // state tells Ctrl+Alt and AltGr.
  key.alt = (HIWORD(lparam) & KF_ALTDOWN) != 0 || held(VK_MENU);
  key.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
  key.num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  if (key_message(message)) {
    MSG typed{};
    if (take_character_of(window_, key.scan_code, typed)) {
      key.dead = typed.message == WM_DEADCHAR || typed.message == WM_SYSDEADCHAR;
      if (!key.dead) key.character = static_cast<uint16_t>(typed.wParam);
    }
  } else {
    key.character = static_cast<uint16_t>(wparam);  // typed with no key message before it
  }
  owner_.key_down(key);
}

LRESULT CALLBACK ScreenWindow::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = pointer_from_integer<const CREATESTRUCTW>(lparam);
    auto* self = static_cast<ScreenWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = pointer_from_integer<ScreenWindow>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle(message, wparam, lparam);
}

LRESULT CALLBACK ScreenWindow::cover_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return TRUE;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT ScreenWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_TIMER:
      if (wparam == blink_timer_id) blink_tick();
      return 0;
    case WM_SETCURSOR:
      if (fullscreen_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      // Every key is the program's: Alt+F4, Alt+Space and F10 are keys like
      // any other, and no system menu opens.
      on_key(message, wparam, lparam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      // The client area only: a press on the frame or the caption comes as
      // a non-client message and stays the window's.
      owner_.pointer_pressed();
      return message == WM_XBUTTONDOWN ? TRUE : 0;
    case WM_DISPLAYCHANGE:
      monitors_changed();
      break;
    case WM_DPICHANGED:
      if (fullscreen_) {
        monitors_changed();
      } else {
        // The size the system suggests keeps the window's place and scale
        // on the monitor it has moved to.
        place(window_, nullptr, *pointer_from_integer<const RECT>(lparam),
              SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_CLOSE:
      owner_.close_requested();
      return 0;
    case WM_DESTROY:
      if (window_ != nullptr) window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace win
