#include "platform/terminal/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace terminal {
namespace {

volatile sig_atomic_t terminate_signal = 0;
volatile sig_atomic_t suspend_requested = 0;
volatile sig_atomic_t resume_seen = 0;
volatile sig_atomic_t resize_seen = 0;

int wake_pipe[2] = {-1, -1};

// What each signal did before its handler was installed. Once the process
// is ending, a handler acts as that did instead of giving it back: the
// process exits without a system call per handler.
std::array<struct sigaction, NSIG> found_actions{};
std::array<bool, NSIG> handled{};
volatile sig_atomic_t exit_coming = 0;
volatile sig_atomic_t acting_as_found = 0;

// Async-signal-safe. The signal is blocked in its handler (but for a crash,
// whose handler is already reset), so the one raised here comes as soon as
// the handler returns, to the disposition found.
bool act_as_found(int signal) {
  if (acting_as_found == 0) return false;
  const int saved_errno = errno;
  sigaction(signal, &found_actions[static_cast<size_t>(signal)], nullptr);
  raise(signal);
  errno = saved_errno;
  return true;
}

void give_handlers_back() {
  if (exit_coming != 0) {
    acting_as_found = 1;
    return;
  }
  for (int s = 1; s < NSIG; ++s) {
    if (handled[static_cast<size_t>(s)]) {
      sigaction(s, &found_actions[static_cast<size_t>(s)], nullptr);
      handled[static_cast<size_t>(s)] = false;
    }
  }
}

// Read by the crash and stop handlers; written once before they are installed.
int crash_fd = -1;
termios crash_termios{};
std::array<char, 256> crash_bytes{};
size_t crash_byte_count = 0;

// Every signal whose default action ends the process. Those sent from
// outside end the run through the flag, with the whole terminal given back;
// those a fault raises end it from the handler.
constexpr std::array terminating = {
    SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef __linux__
    SIGIO,   SIGPWR,  SIGSTKFLT,
#endif
};
// The job-control stops, whatever sent them.
constexpr std::array stopping = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::array crashing = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void wake() {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

extern "C" void on_terminate(int signal) {
  if (act_as_found(signal)) return;
  terminate_signal = signal;
  wake();
}

// Async-signal-safe, so that a stop handler may use it.
void stop_by_default(int signal) {
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction previous {};
  sigaction(signal, &stop_default, &previous);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigset_t mask_before;
  sigprocmask(SIG_UNBLOCK, &unblocked, &mask_before);
  raise(signal);  // stops here until continued
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  sigaction(signal, &previous, nullptr);
}

// In the foreground the run gives the terminal back before it stops. Out of
// it the terminal is the shell's, with nothing of ours to give back, and the
// kernel sends SIGTTIN and SIGTTOU for the very read or setting that the
// handler interrupted: the process stops at once, as by default, and that
// call goes on once it is continued.
extern "C" void on_stop(int signal) {
  if (act_as_found(signal)) return;
  const int saved_errno = errno;
  // A terminal that is not the controlling one has no foreground to leave.
  const pid_t foreground = crash_fd >= 0 ? tcgetpgrp(crash_fd) : -1;
  if (foreground > 0 && foreground != getpgrp()) {
    // A terminating signal came while the job waited for the foreground
    // (`timeout` sends one with a SIGCONT): the call that stopped it would
    // only stop it again, and nothing of the terminal is ours to give back.
    if (terminate_signal != 0) die_by_signal(terminate_signal);
    stop_by_default(signal);
  } else {
    suspend_requested = signal;
    wake();
  }
  errno = saved_errno;
}

extern "C" void on_continue(int signal) {
  if (act_as_found(signal)) return;
  resume_seen = 1;
  wake();
}

extern "C" void on_resize(int signal) {
  if (act_as_found(signal)) return;
  resize_seen = 1;
  wake();
}

extern "C" void on_crash(int signal) {
  if (act_as_found(signal)) return;
  if (crash_fd >= 0) {
    tcsetattr(crash_fd, TCSANOW, &crash_termios);
    [[maybe_unused]] const ssize_t ignored = write(crash_fd, crash_bytes.data(), crash_byte_count);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Both ends non-blocking (a handler never waits on a full pipe, a drain
// never on an empty one) and closed on exec; in one call where the system
// offers it.
void open_wake_pipe() {
#ifdef QUIBBLETRAP_HAVE_PIPE2
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
#else
  if (pipe(wake_pipe) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return;
  }
  for (const int fd : wake_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
#endif
}

enum class Ignored { Kept, Overridden };

// Installs `handler` for `signal`; with Ignored::Kept, a signal that was
// ignored stays ignored (found out by the same call that installs, and put
// back at once, which is rare).
void install(int signal, void (*handler)(int), Ignored ignored = Ignored::Overridden) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (handler == on_crash) action.sa_flags |= SA_RESETHAND | SA_NODEFER;
  struct sigaction previous {};
  if (sigaction(signal, &action, &previous) != 0) return;
  if (ignored == Ignored::Kept && previous.sa_handler == SIG_IGN) {
    sigaction(signal, &previous, nullptr);
    return;
  }
  found_actions[static_cast<size_t>(signal)] = previous;
  handled[static_cast<size_t>(signal)] = true;
}

}  // namespace

void install_signal_handlers(UndoStack& undo, int terminal_fd, const termios& found,
                             std::string_view crash_hand_back) {
  if (wake_pipe[0] < 0) open_wake_pipe();
  crash_termios = found;
  set_crash_hand_back(crash_hand_back);
  crash_fd = terminal_fd;
  undo.push([] { crash_fd = -1; });
  // A signal ignored when the program started (nohup, a background job)
  // stays ignored.
  for (const int s : terminating) {
    install(s, on_terminate, Ignored::Kept);
  }
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    install(s, on_terminate, Ignored::Kept);
  }
#endif
  for (const int s : crashing) install(s, on_crash);
  for (const int s : stopping) install(s, on_stop);
  install(SIGCONT, on_continue);
  install(SIGWINCH, on_resize);
  undo.push(give_handlers_back);
}

void keep_handlers_until_exit() { exit_coming = 1; }

void set_crash_hand_back(std::string_view crash_hand_back) {
  // A crash while the bytes change writes none of them, never half.
  crash_byte_count = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const size_t count = std::min(crash_hand_back.size(), crash_bytes.size() - 1);
  std::copy_n(crash_hand_back.begin(), count, crash_bytes.begin());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  crash_byte_count = count;
}

int signal_wake_fd() { return wake_pipe[0]; }

PendingSignals take_pending_signals() {
  // A handler sets its flag before it writes to the pipe, and runs whole
  // before the program goes on: with no flag set the pipe is empty.
  if (!signals_waiting()) return {};
  drain_signal_wakes();
  PendingSignals pending;
  pending.terminate = terminate_signal;
  pending.suspend = suspend_requested;
  pending.resumed = resume_seen != 0;
  pending.resized = resize_seen != 0;
  suspend_requested = 0;
  resume_seen = 0;
  resize_seen = 0;
  return pending;
}

bool signals_waiting() {
  return terminate_signal != 0 || suspend_requested != 0 || resume_seen != 0 || resize_seen != 0;
}

void drain_signal_wakes() {
  std::array<char, 64> drain{};
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain.data(), drain.size()) > 0) {
  }
}

int terminate_pending() { return terminate_signal; }

void forget_own_pipe_signal() {
  if (terminate_signal != SIGPIPE) return;
  terminate_signal = 0;
  drain_signal_wakes();  // no flag is left for its byte: it would wake every wait
}

void die_by_signal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

void stop_process(int signal) { stop_by_default(signal); }

}  // namespace terminal
