// An X display of a test's own (an Xvfb server) and screenshots of it, for
// the end-to-end runs of programs that draw in a window.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/rgb_picture.hpp"

namespace support {

// The pixels of one screenshot, as the screen readers take them.
using Screenshot = RgbPicture;

struct XvfbSetup {
  std::string screen = "800x600x24";  // width x height x depth
  std::vector<std::string> options;   // further arguments, after -nolisten tcp
  std::string log;                    // file its messages are appended to; empty: dropped
  bool wait_until_it_answers = true;  // see start_xvfb
};

// Starts an Xvfb on a display number it chooses itself (-displayfd), into
// `server`, and returns the display's name (":N"); empty when none started.
// Two servers starting at once may pick the same number and the loser
// exits, so a failed start is tried again. With `wait_until_it_answers`, a
// start counts only once the display answers from this server: a loser may
// have written the number before it gave up.
std::string start_xvfb(const XvfbSetup& setup, pid_t& server);

// Starts the X server `argv` (its program first; "-displayfd 3" is added) as
// start_xvfb starts Xvfb, with its messages appended to `log` (empty:
// dropped), waiting until the display answers from it.
std::string start_x_server(const std::vector<std::string>& argv, const std::string& log,
                           pid_t& server);

// A screenshot of the window `window` ("root": the whole screen) of
// `display`; empty when it cannot be taken.
Screenshot screenshot(const std::string& display, const std::string& window);

}  // namespace support
