// A test's stand-in for the system's display settings: sets one display's
// resolution as the user would there, so that every program gets the
// change as on Windows itself. Under wine, a mode set from outside (by
// xrandr) changes the X screen but tells the programs nothing.
// Usage: change_display.exe \\.\DISPLAY1 WIDTH HEIGHT; status 0 when set.
#include <stdlib.h>

#include "platform/windows/win32.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(_wtoi(argv[2]));
  mode.dmPelsHeight = static_cast<DWORD>(_wtoi(argv[3]));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result =
      ChangeDisplaySettingsExW(argv[1], &mode, nullptr, CDS_UPDATEREGISTRY, nullptr);
  return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}
