// quibbletrap on a POSIX terminal: the console and the prank drawn on the
// controlling terminal.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/program.hpp"
#include "platform/terminal/capabilities.hpp"
#include "platform/terminal/command_line.hpp"
#include "platform/terminal/locale_encoding.hpp"
#include "platform/terminal/terminal_machine.hpp"
#include "prank/prank.hpp"

int main(int argc, char** argv) {
  // Options are answered before anything opens or changes the terminal.
  const terminal::CommandLineRequest request = terminal::read_command_line(argc, argv);
  if (request != terminal::CommandLineRequest::RunPrank) {
    return terminal::answer_command_line(request, QUIBBLETRAP_VERSION, stdout, stderr);
  }

  const bool utf8 =
      terminal::locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));

  // The controlling terminal, so the screen still works with standard
  // output redirected; opened as the machine uses it, never blocking.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  termios found{};  // read once: only a terminal has a setting to read
  if (fd < 0 || tcgetattr(fd, &found) != 0) {
    std::fprintf(stderr, "quibbletrap: needs a terminal to draw on (/dev/tty: %s)\n",
                 std::strerror(fd < 0 ? errno : ENOTTY));
    return EXIT_FAILURE;
  }
  const char* colorterm = std::getenv("COLORTERM");
  const char* term = std::getenv("TERM");
  const terminal::Capabilities capabilities =
      terminal::choose_capabilities(term != nullptr ? term : "", terminal::read_terminfo(term),
                                    colorterm != nullptr ? colorterm : "", utf8);

  static terminal::TerminalMachine machine(fd, capabilities, found);
  console::start_program(machine, prank::run_prank);
}
