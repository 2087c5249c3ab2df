// quibbletrap.exe: the prank in a window of its own.
#include "console/program.hpp"
#include "platform/windows/win32.hpp"
#include "platform/windows/windows_machine.hpp"
#include "prank/prank.hpp"

namespace {

// The machine keeps its frame inside itself, so it lives in static storage.
win::WindowsMachine machine;

// Any fault ends the process at once, with no error dialog to keep its
// window on the screen: the system then removes the window with it.
LONG WINAPI end_on_fault(EXCEPTION_POINTERS* fault) {
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// A program started with a double-click has no other way to say that it
// cannot run: the reason goes in a message box.
void tell_why_no_window(DWORD error) {
  constexpr int capacity = 512;
  wchar_t text[capacity] = L"The program cannot open its window: ";
  const int used = lstrlenW(text);
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text + used, capacity - used, nullptr) == 0) {
    wsprintfW(text + used, L"error %lu.", error);
  }
  MessageBoxW(nullptr, text, L"Quibbletrap", MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SetUnhandledExceptionFilter(end_on_fault);
  if (!machine.open()) {
    const DWORD error = GetLastError();
    tell_why_no_window(error);
    return 1;
  }
  console::start_program(machine, prank::run_prank);
}
