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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SetUnhandledExceptionFilter(end_on_fault);
  // Pixels are the display's own, so a scaled desktop does not blur the frame.
  SetProcessDPIAware();
  if (!machine.open()) return 1;
  console::start_program(machine, prank::run_prank);
}
