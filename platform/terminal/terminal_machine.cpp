#include "platform/terminal/terminal_machine.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "platform/terminal/default_colours.hpp"
#include "platform/terminal/signals.hpp"

extern "C" const char __executable_start[];  // provided by the linker

namespace terminal {
namespace {

// How long a poll that found the terminal empty stands for the polls after
// it: a key typed meanwhile waits at most this long, or until the console
// rests.
constexpr int64_t empty_recheck_ms = 2;

int64_t monotonic_us() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

int64_t monotonic_ms() { return monotonic_us() / 1000; }

// The poll() timeout that sleeps until `deadline_ms`: -1 (no limit) when
// there is none, 0 once it has passed, else the milliseconds left.
int sleep_timeout_ms(std::optional<int64_t> deadline_ms, int64_t now_ms) {
  if (!deadline_ms) return -1;
  return static_cast<int>(std::clamp<int64_t>(*deadline_ms - now_ms, 0, INT_MAX));
}

enum class ByteRead { Byte, None, HungUp };

// The end of input or a read error on the terminal is a hang-up: it has no
// more keys to give, however long the program waits.
ByteRead read_one_byte(int fd, uint8_t& byte) {
  for (;;) {
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) return ByteRead::Byte;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ByteRead::None;
    return ByteRead::HungUp;
  }
}

// Once a terminating signal has come, the terminal gets this long to take
// what is still to be written, so that a terminal that stopped reading
// cannot hold the end of the run.
constexpr int64_t last_writes_ms = 400;

// The byte that cancels an escape sequence cut short, wherever it stopped.
constexpr char cancel_sequence = '\x18';

// Writes all of `bytes` to `fd`, or as much as it takes before it fails: a
// file that is gone can show nothing more. When it takes no more for now
// (EAGAIN), `wait_for_room` waits until it does, or returns false to stop
// there. Returns the error that stopped it (EAGAIN for a stop), or 0.
template <typename WaitForRoom>
int write_all(int fd, std::string_view bytes, const WaitForRoom& wait_for_room) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    const int error = n < 0 ? errno : EIO;
    if (error == EINTR) continue;
    if ((error == EAGAIN || error == EWOULDBLOCK) && wait_for_room()) continue;
    return error;
  }
  return 0;
}

// The same for a stream that blocks (standard output and error), which
// says EAGAIN only when it was made not to block: that is an error too.
int write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes, [] { return false; });
}

// A hung-up or closed descriptor counts as readable: its read then says so.
constexpr short readable_events = POLLIN | POLLHUP | POLLERR | POLLNVAL;

bool readable_now(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & readable_events) != 0;
}

// A byte waiting on `fd`, if any: a descriptor that does not block is read
// at once, as a look before the read would cost a call of its own.
ByteRead read_waiting_byte(int fd, bool blocks, uint8_t& byte) {
  if (blocks && !readable_now(fd)) return ByteRead::None;
  return read_one_byte(fd, byte);
}

termios setting_of(int fd) {
  termios found{};
  tcgetattr(fd, &found);
  return found;
}

}  // namespace

TerminalMachine::TerminalMachine(int terminal_fd, const Capabilities& capabilities)
    : TerminalMachine(terminal_fd, capabilities, setting_of(terminal_fd)) {}

TerminalMachine::TerminalMachine(int terminal_fd, const Capabilities& capabilities,
                                 const termios& found)
    : fd_(terminal_fd),
      capabilities_(capabilities),
      renderer_(
          RenderOptions{capabilities.depth, capabilities.utf8, capabilities.erase_uses_background,
                        capabilities.enter_alternate_screen, capabilities.leave_alternate_screen,
                        capabilities.scrolls_up_by_count}),
      plain_lines_(capabilities.utf8) {
  screen_.shape_cursor(6, 7, true);  // as display_found reports it
  renderer_.set_spill([this](std::string& bytes) {
    send_frame(bytes);
    bytes.clear();
  });
  tty_mode_.take_found(fd_, found);
  // Writes never block, so that a terminal that stops reading cannot keep
  // a signal from being acted on. The descriptor is the program's own open
  // of the terminal: the shell's stay as they are.
  const int status_flags = fcntl(fd_, F_GETFL);
  if (status_flags >= 0 && (status_flags & O_NONBLOCK) != 0) {
    blocks_ = false;  // opened so
  } else if (status_flags >= 0 && fcntl(fd_, F_SETFL, status_flags | O_NONBLOCK) == 0) {
    blocks_ = false;
    undo_.push([this, status_flags] {
      fcntl(fd_, F_SETFL, status_flags);
      blocks_ = true;
    });
  }
  install_signal_handlers(
      undo_, fd_, tty_mode_.found(),
      capabilities.plain ? std::string("\r\n") : renderer_.emergency_hand_back());
  tty_mode_.enter_raw(undo_);
  if (capabilities.sets_default_colours) ask_terminal_colours();
  read_terminal_size();
}

void TerminalMachine::ask_terminal_colours() {
  send(default_colours_query);
  DefaultColours answered;
  // Input after the answers is keys for the run: the answers may be read in
  // chunks.
  read_until_fenced(
      [&](const TerminalReply& reply) {
        if (std::string colour = colour_to_set(reply.colour); !colour.empty()) {
          (reply.kind == TerminalReply::Kind::Background ? answered.background : answered.cursor) =
              std::move(colour);
        }
      },
      true);
  renderer_.set_terminal_colours(std::move(answered));
  set_crash_hand_back(renderer_.emergency_hand_back());
}

void TerminalMachine::read_until_fenced(const std::function<void(const TerminalReply&)>& on_reply,
                                        bool in_chunks) {
  const int64_t give_up_at = monotonic_ms() + default_colours_timeout_ms;
  bool fenced = false;
  while (!fenced) {
    const int64_t now = monotonic_ms();
    if (now >= give_up_at) break;
    pollfd p{fd_, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(give_up_at - now));
    if (n < 0 && errno == EINTR) {
      if (terminate_pending() != 0) break;  // acted on at the first wait, at once
      continue;
    }
    if (n <= 0) break;
    std::array<uint8_t, 64> bytes{};
    size_t count = 1;
    // A hang-up ends the run here, before the run has asked whether its
    // input is the terminal, which a hung-up terminal no longer is.
    if (in_chunks) {
      const ssize_t got = read(fd_, bytes.data(), bytes.size());
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (got <= 0) hang_up();
      count = static_cast<size_t>(got);
    } else {
      const ByteRead read = read_one_byte(fd_, bytes[0]);  // never a byte past the fence
      if (read == ByteRead::HungUp) hang_up();
      if (read == ByteRead::None) continue;
    }
    const int64_t at = monotonic_ms();
    for (size_t i = 0; i < count; ++i) {
      decoder_.feed(bytes[i], at);
      TerminalReply reply;
      while (!fenced && decoder_.take_reply(reply)) {
        if (reply.kind == TerminalReply::Kind::DeviceAttributes) {
          fenced = true;
        } else {
          on_reply(reply);
        }
      }
    }
  }
}

// The terminal reports a button's release unless it has turned reporting
// off first, and a click's release often comes after the press has ended
// the run. The device attributes' answer, asked for after reporting is off,
// comes after any such report: all the input up to it is the run's, so
// nothing of the click is left for the shell.
void TerminalMachine::take_release_reports() {
  // A run ended by a signal does not wait for the answer.
  if (capabilities_.plain || !decoder_.button_held() || terminate_pending() != 0) return;
  if (!send("\x1b[c") || hung_up_) return;
  read_until_fenced([](const TerminalReply&) {});
}

TerminalMachine::~TerminalMachine() { hand_back(); }

void TerminalMachine::hand_back() {
  if (handed_back_) return;
  handed_back_ = true;
  if (frame_cut_) {
    // What the terminal shows is unknown: it gets what a crash gives back.
    output_ = capabilities_.plain ? std::string("\r\n")
                                  : cancel_sequence + renderer_.emergency_hand_back();
  } else if (capabilities_.plain) {
    if (paint_due()) plain_lines_.render(screen_, output_);
  } else {
    renderer_.append_hand_back(screen_, output_);
  }
  painted();
  send(output_);
  output_.clear();
  take_release_reports();
  flush_stdout();
  undo_.run();
}

void TerminalMachine::hang_up() {
  hand_back();
  die_by_signal(SIGHUP);
}

void TerminalMachine::end_by_pending_signal() {
  const int signal = terminate_pending();
  hand_back();
  die_by_signal(signal);
}

bool TerminalMachine::send(std::string_view bytes) {
  const int error = write_all(fd_, bytes, [this] { return wait_writable(); });
  if (error == EAGAIN || error == EWOULDBLOCK) return false;  // not taken in time
  if (error != 0) {
    // The terminal is gone, or refuses what it is given: it can show
    // nothing more, as after a hang-up.
    if (error == EPIPE) forget_own_pipe_signal();
    hung_up_ = true;
  }
  return true;
}

void TerminalMachine::send_frame(std::string_view bytes) {
  if (send(bytes)) return;
  frame_cut_ = true;
  end_by_pending_signal();
}

bool TerminalMachine::wait_writable() {
  for (;;) {
    if (terminate_pending() != 0 && !last_write_at_) {
      last_write_at_ = monotonic_ms() + last_writes_ms;
    }
    const int timeout = sleep_timeout_ms(last_write_at_, monotonic_ms());
    if (timeout == 0) return false;
    std::array<pollfd, 2> fds = {pollfd{fd_, POLLOUT, 0}, pollfd{signal_wake_fd(), POLLIN, 0}};
    const int n = poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, timeout);
    if (n < 0 && errno != EINTR) return true;  // the write says what is wrong
    // Only a terminating signal matters here; the others wait to be taken.
    if ((fds[1].revents & POLLIN) != 0) drain_signal_wakes();
    if (n > 0 && fds[0].revents != 0) return true;  // room, or an error the write reports
  }
}

void TerminalMachine::note_stream_error(int error) {
  if (error == EPIPE) {
    forget_own_pipe_signal();
    hung_up_ = true;  // nobody reads the stream any more
  }
}

void TerminalMachine::read_terminal_size() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    renderer_.resize(size.ws_row, size.ws_col);
  } else {
    renderer_.resize(24, 80);
  }
  changed();
}

void TerminalMachine::flush() {
  if (handed_back_) return;
  if (paint_due()) {
    if (capabilities_.plain) {
      plain_lines_.render(screen_, output_);
    } else {
      renderer_.render(screen_, output_);
    }
    painted();
  }
  if (!output_.empty()) {
    send_frame(output_);
    output_.clear();
  }
}

void TerminalMachine::flush_stdout() {
  if (stdout_bytes_.empty()) return;
  note_stream_error(write_all(STDOUT_FILENO, stdout_bytes_));
  stdout_bytes_.clear();
}

void TerminalMachine::service_signals() {
  const PendingSignals pending = take_pending_signals();
  if (pending.terminate != 0) end_by_pending_signal();
  if (hung_up_) hang_up();
  bool resumed = pending.resumed;
  if (pending.suspend != 0) {
    flush();
    std::string bytes;
    if (!capabilities_.plain) renderer_.append_suspend(screen_, bytes);
    send_frame(bytes);
    tty_mode_.restore_found();
    stop_process(pending.suspend);
    resumed = true;
  }
  if (resumed) {
    tty_mode_.reapply_raw();
    renderer_.invalidate();
    changed();
  }
  // The terminal shows the whole screen again at once: the console presented
  // it before it waits, which is where signals are acted on.
  if (resumed || pending.resized) {
    read_terminal_size();
    flush();
  }
}

bool TerminalMachine::wait_readable(int fd, int timeout_ms) {
  for (;;) {
    // A wait for the terminal to take bytes may have emptied the self-pipe.
    if (signals_waiting() || hung_up_) service_signals();
    std::array<pollfd, 2> fds = {pollfd{fd, POLLIN, 0}, pollfd{signal_wake_fd(), POLLIN, 0}};
    const int n = poll(fds.data(), fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno == EINTR) {
      service_signals();
      continue;
    }
    if (n <= 0) return false;
    if ((fds[1].revents & POLLIN) != 0) {
      // Emptied whatever the flags say: a byte whose flag was already taken
      // (a handler on another thread, between its flag and its write) would
      // otherwise wake every wait after it.
      drain_signal_wakes();
      service_signals();
    }
    if ((fds[0].revents & readable_events) != 0) return true;
    if (timeout_ms >= 0) return false;  // a signal ended a bounded wait early
  }
}

bool TerminalMachine::decode_waiting_bytes(console::KeyPress& key) {
  uint8_t byte = 0;
  for (;;) {
    const ByteRead read = read_waiting_byte(fd_, blocks_, byte);
    if (read == ByteRead::HungUp) hang_up();
    if (read == ByteRead::None) break;
    decoder_.feed(byte, monotonic_ms());
    if (decoder_.take(key)) return true;
  }
  decoder_.tick(monotonic_ms());
  return decoder_.take(key);
}

// --- display -----------------------------------------------------------------

// The terminal is never asked where its cursor is: the screen starts at the
// top-left. A terminal without colours is a display with no palette.
console::DisplayFound TerminalMachine::display_found() {
  console::DisplayFound found = ScreenDisplay::display_found();
  if (capabilities_.depth == ColourDepth::None) found.adapter = console::Adapter::Cga;
  return found;
}

console::DisplayClass TerminalMachine::display_class() {
  return capabilities_.depth == ColourDepth::None ? console::DisplayClass::NoPalette
                                                  : console::DisplayClass::Colour64;
}

void TerminalMachine::set_mode(const console::DisplayMode& mode) {
  screen_.reset(mode.columns, mode.rows);
  renderer_.invalidate();
  changed();
}

void TerminalMachine::beep() { output_.push_back('\a'); }

// --- keyboard ----------------------------------------------------------------

bool TerminalMachine::take_key(console::KeyPress& key, console::KeyWait wait) {
  service_signals();
  if (decoder_.take(key)) return true;
  if (wait == console::KeyWait::Poll) return poll_key_quickly(key);
  found_empty_at_.reset();
  // The program is waiting for a key: sleep on the terminal until a byte
  // comes, a signal arrives or held bytes fall due. A byte already waiting
  // ends the sleep at once, so the terminal is not asked before it.
  const int timeout = sleep_timeout_ms(decoder_.deadline(), monotonic_ms());
  if (timeout != 0) wait_readable(fd_, timeout);
  return decode_waiting_bytes(key);
}

// The console polls many times in a row before it rests, and the rest's
// sleep on the terminal wakes on a key at once: so after a poll that found
// the terminal empty, the polls that follow soon after ask the kernel
// nothing, and the clock they read instead is no system call.
bool TerminalMachine::poll_key_quickly(console::KeyPress& key) {
  const int64_t now = monotonic_ms();
  if (found_empty_at_ && now - *found_empty_at_ < empty_recheck_ms) {
    decoder_.tick(now);
    return decoder_.take(key);
  }
  if (decode_waiting_bytes(key)) {
    found_empty_at_.reset();
    return true;
  }
  found_empty_at_ = now;
  return false;
}

void TerminalMachine::discard_keys() {
  decoder_.reset();
  tcflush(fd_, TCIFLUSH);
}

void TerminalMachine::wait_key() {
  console::KeyPress key;
  while (!decode_waiting_bytes(key)) {
    wait_readable(fd_, sleep_timeout_ms(decoder_.deadline(), monotonic_ms()));
  }
}

// --- clock and streams -------------------------------------------------------

console::ClockReading TerminalMachine::read_clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return console::ClockReading{static_cast<uint8_t>(local.tm_hour),
                               static_cast<uint8_t>(local.tm_min),
                               static_cast<uint8_t>(std::min(local.tm_sec, 59)),
                               static_cast<uint8_t>(now.tv_nsec / 10'000'000)};
}

// /dev/tty names no particular device, so the stream is matched with the
// terminal through its session: the controlling terminal is the one whose
// session is ours. A stream that is not the controlling terminal, or no
// terminal at all, has no session to give.
bool TerminalMachine::is_this_terminal(int fd) {
  if (!session_) session_ = getsid(0);
  const pid_t session = tcgetsid(fd);
  return session > 0 && session == *session_;
}

bool TerminalMachine::stdin_is_console() { return is_this_terminal(STDIN_FILENO); }

bool TerminalMachine::stdout_is_console() { return is_this_terminal(STDOUT_FILENO); }

int TerminalMachine::read_stdin_byte() {
  for (;;) {
    if (!wait_readable(STDIN_FILENO, -1)) continue;
    uint8_t byte = 0;
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n == 0) return -1;
    if (errno != EINTR && errno != EAGAIN) return -1;  // unreadable input ends it, as its end does
  }
}

void TerminalMachine::write_stdout(uint8_t code) {
  stdout_bytes_.push_back(static_cast<char>(code));
}

void TerminalMachine::present() {
  flush();
  flush_stdout();
}

// Sleeps on the signal pipe alone, so that a signal is still acted on and
// the keys typed meanwhile stay on the terminal.
void TerminalMachine::pause(uint8_t hundredths) {
  // Counted in microseconds: milliseconds cut down from the clock could end
  // the pause up to one short.
  const int64_t until = monotonic_us() + int64_t{hundredths} * 10'000;
  for (int64_t now = monotonic_us(); now < until; now = monotonic_us()) {
    wait_readable(-1, static_cast<int>((until - now + 999) / 1000));  // poll sleeps at least that
  }
}

// --- system ------------------------------------------------------------------

bool TerminalMachine::break_checking() { return tty_mode_.key_signals_found(); }

void TerminalMachine::set_break_checking(bool on) { tty_mode_.set_key_signals(on); }

// The position within the program's own code, so it is the same in every run
// whatever address the code was loaded at.
uint16_t TerminalMachine::code_offset(console::CallSite call_site) {
  const auto address = reinterpret_cast<uintptr_t>(call_site.return_address);
  const auto start = reinterpret_cast<uintptr_t>(__executable_start);
  return static_cast<uint16_t>(address - start);
}

void TerminalMachine::exit_process(uint8_t status, bool with_status) {
  keep_handlers_until_exit();
  hand_back();
  note_stream_error(write_all(STDERR_FILENO, capabilities_.advice));
  // A signal that came while the last bytes went out, or a stream that hung
  // up, still ends the run its own way.
  if (terminate_pending() != 0) die_by_signal(terminate_pending());
  if (hung_up_) die_by_signal(SIGHUP);
  std::exit(with_status ? status : 0);
}

}  // namespace terminal
