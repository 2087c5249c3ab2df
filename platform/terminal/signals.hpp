// Signals during a run. Handlers only set a flag and write to a self-pipe,
// except for crash signals, whose handler restores the terminal with
// async-signal-safe calls and re-raises the signal.
#pragma once

#include <termios.h>

#include <string_view>

#include "platform/terminal/undo_stack.hpp"

namespace terminal {

struct PendingSignals {
  int terminate = 0;     // a signal whose default action ends the process
  bool suspend = false;  // SIGTSTP: give the terminal back and stop
  bool resumed = false;  // SIGCONT: take the terminal again and repaint
  bool resized = false;  // SIGWINCH
};

// Installs the handlers; `undo` gets their removal. The crash handler
// restores `terminal_fd` to `found` and writes `crash_hand_back` to it (what
// gives colours, cursor and screen back; at most 255 bytes are kept).
void install_signal_handlers(UndoStack& undo, int terminal_fd, const termios& found,
                             std::string_view crash_hand_back);

// Replaces what the crash handler writes, once more is known of the
// terminal (its own colours, answered at the start).
void set_crash_hand_back(std::string_view crash_hand_back);

// The read end of the self-pipe: readable while a signal waits to be taken.
int signal_wake_fd();

// Takes the signals that arrived since the last call.
PendingSignals take_pending_signals();

// Ends the process by `signal` with its default action, as if it had
// never been caught. For use after the terminal was given back.
[[noreturn]] void die_by_signal(int signal);

// Stops the process as SIGTSTP's default action would; returns once it is
// continued.
void stop_process();

}  // namespace terminal
