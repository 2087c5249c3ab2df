// An X display of several monitors side by side, as a desk with more than
// one screen has: Xorg with its dummy video driver, one output a monitor,
// laid out by RandR, which wine reads as the system's monitors. Xvfb's
// screens and RandR monitors are invisible to wine.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace windows_test {

struct MonitorSize {
  int width = 0, height = 0;  // a mode the dummy driver offers
};

// The desktop's own colour where no window covers it: no colour the
// program draws.
constexpr uint32_t desktop_colour = 0x123456;

// Why such a display cannot be started here (a skip); empty when it can.
std::string dummy_display_missing();

// Starts the display with `monitors` left to right, the first primary, the
// desktop in desktop_colour and the pointer at the centre of monitor
// `pointer_monitor`; the server into `server`, its configuration and log in
// `folder`. The display's name; throws when it cannot be set up.
std::string start_dummy_display(const std::vector<MonitorSize>& monitors, int pointer_monitor,
                                const std::string& folder, pid_t& server);

}  // namespace windows_test
