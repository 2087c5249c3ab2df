// An X display of its own for a benchmark, started as the tests start
// theirs (start_xvfb): `x_server SCREEN [OPTION...]` starts an Xvfb of
// SCREEN (width x height x depth) with the further options, prints its
// display and the server's pid on one line once the display answers, and
// ends the server when its standard input closes. Exits 1 when no server
// would start, 2 on a wrong command line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/process.hpp"
#include "tests/support/x_display.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: x_server SCREEN [OPTION...]\n", stderr);
    return 2;
  }
  support::XvfbSetup setup;
  setup.screen = argv[1];
  setup.options.assign(argv + 2, argv + argc);
  pid_t server = -1;
  const std::string display = support::start_xvfb(setup, server);
  if (display.empty()) {
    std::fputs("x_server: no X server would start\n", stderr);
    return 1;
  }
  std::printf("%s %d\n", display.c_str(), static_cast<int>(server));
  std::fflush(stdout);
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  support::end_process(server);
  return 0;
}
