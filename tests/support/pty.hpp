// A pseudo-terminal for the tests that run the terminal machine or the built
// program on a real terminal: the program's side is `slave`, the test types
// on and reads from `master`.
#pragma once

#include <termios.h>

#include <string>

namespace support {

struct Pty {
  int master = -1, slave = -1;

  explicit Pty(int rows = 25, int columns = 80);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // In a child after fork: the slave becomes the controlling terminal of a
  // session of its own, and the child's standard input, output and error.
  void become_controlling_terminal() const;

  void type(const std::string& bytes) const;

  // Appends what the program writes within `timeout_ms` to `into`: false
  // when nothing came, or the program's side is closed.
  bool read_some(int timeout_ms, std::string& into) const;

  // Everything the program has written so far, until 50 ms pass without a
  // byte.
  std::string output() const;
};

// Whether two line settings are the same in every flag and control
// character.
bool same_termios(const termios& a, const termios& b);

}  // namespace support
