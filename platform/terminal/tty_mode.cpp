#include "platform/terminal/tty_mode.hpp"

#include <cerrno>

namespace terminal {
namespace {

// TCSANOW: keys typed before the program started stay waiting.
void apply(int fd, const termios& mode) {
  while (tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

}  // namespace

termios raw_mode_of(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  // Bytes go out as written: a line feed only moves down, and no CR is
  // added in front of the one the renderer already sent.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void TtyMode::take_found(int fd, const termios& found) {
  fd_ = fd;
  found_ = found;
  raw_ = raw_mode_of(found_);
}

void TtyMode::enter_raw(UndoStack& undo) {
  apply(fd_, raw_);
  undo.push([this] { restore_found(); });
}

void TtyMode::reapply_raw() { apply(fd_, raw_); }

void TtyMode::set_key_signals(bool on) {
  if (((raw_.c_lflag & ISIG) != 0) == on) return;  // the terminal has it already
  if (on) {
    raw_.c_lflag |= ISIG;
  } else {
    raw_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  apply(fd_, raw_);
}

void TtyMode::restore_found() const { apply(fd_, found_); }

}  // namespace terminal
