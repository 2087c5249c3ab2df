// The least a Win32 program can do to show what the fake screen shows: a
// fullscreen window of the display's size, 80x25 characters written with
// TextOut in a fixed font, white on blue, and the system's blinking caret
// under the last line, turned as often as the prank's cursor. The
// benchmark compares the prank's CPU with this program's under the same
// wine. The Windows sub-build makes it: cmake --build build/windows --target
// textout_peer.
#include <windows.h>

#include "platform/pixels/blink_phase.hpp"

namespace {

constexpr int columns = 80;
constexpr int rows = 25;
bool caret_shown = false;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkColor(dc, RGB(0, 0, 170));
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      wchar_t line[columns];
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          line[column] = static_cast<wchar_t>(L'A' + (row + column) % 26);
        }
        TextOutW(dc, 0, row * metrics.tmHeight, line, columns);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_TIMER:
      // The caret turns as often as the prank's cursor.
      if (caret_shown) {
        HideCaret(window);
      } else {
        ShowCaret(window);
      }
      caret_shown = !caret_shown;
      return 0;
    case WM_KEYDOWN:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = procedure;
  kind.hInstance = instance;
  kind.hbrBackground = CreateSolidBrush(RGB(0, 0, 170));
  kind.lpszClassName = L"TextOutPeer";
  RegisterClassExW(&kind);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kind.lpszClassName, L"TextOut peer",
                                WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  SetFocus(window);
  HDC dc = GetDC(window);
  SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(window, dc);
  CreateCaret(window, nullptr, metrics.tmAveCharWidth, 2);
  SetCaretPos(0, rows * metrics.tmHeight - 2);  // an underline at the last line's start
  // The caret is turned by a timer of its own at the prank's rate: wine's
  // caret blinks every 500 ms, whatever its blink time is set to.
  SetTimer(window, 1, pixels::blink_turn_milliseconds, nullptr);  // as the prank's cursor
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
