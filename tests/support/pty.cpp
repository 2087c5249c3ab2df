/*
 * Opens a pseudo-terminal pair and carries bytes through its master side, while a forked child can
 * take the slave as its terminal. The object owns both descriptors and closes them; failures to
 * open or to write are reported as test failures.
 */
#include "tests/support/pty.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace support {

Pty::Pty(int rows, int columns) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
}

Pty::~Pty() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
}

void Pty::become_controlling_terminal() const {
  // The child drops its copy of the master, so that the terminal hangs up once the test closes its
  // own. setsid has to come before TIOCSCTTY, since only a session leader can take a controlling
  // terminal.
  close(master);
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
}

void Pty::type(const std::string& bytes) const {
  EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool Pty::read_some(int timeout_ms, std::string& into) const {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(master, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<size_t>(n));
  return true;
}

std::string Pty::output() const {
  std::string out;
  while (read_some(50, out)) {
  }
  return out;
}

bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace support
