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
  int suspend = 0;       // SIGTSTP, SIGTTIN or SIGTTOU: give the terminal back and stop
  bool resumed = false;  // SIGCONT: take the terminal again and repaint
  bool resized = false;  // SIGWINCH
};

// Installs the handlers; `undo` gets their removal. The crash handler
// restores `terminal_fd` to `found` and writes `crash_hand_back` to it (what
// gives colours, cursor and screen back; at most 255 bytes are kept).
void install_signal_handlers(UndoStack& undo, int terminal_fd, const termios& found,
                             std::string_view crash_hand_back);

// For a process about to exit: giving the handlers back leaves them
// installed, each acting from then on as its signal did when the run began
// (a signal that ends the process still ends it by that signal).
void keep_handlers_until_exit();

// Replaces what the crash handler writes, once more is known of the
// terminal (its own colours, answered at the start).
void set_crash_hand_back(std::string_view crash_hand_back);

// The read end of the self-pipe: readable while a signal waits to be taken.
int signal_wake_fd();

// Takes the signals that arrived since the last call.
PendingSignals take_pending_signals();

// Whether a signal waits to be taken, even once the self-pipe was drained.
bool signals_waiting();
// Empties the self-pipe without taking the signals, for a wait that only
// needs to know that one came.
void drain_signal_wakes();
// The terminating signal that arrived, or 0; it stays until the end.
int terminate_pending();
// A write that just failed with EPIPE raised the SIGPIPE it caused: that
// one was not sent from outside, and is forgotten.
void forget_own_pipe_signal();

// Ends the process by `signal` with its default action, as if it had
// never been caught. For use after the terminal was given back; safe in a
// signal handler.
[[noreturn]] void die_by_signal(int signal);

// Stops the process as the default action of `signal` (SIGTSTP, SIGTTIN or
// SIGTTOU) would; returns once it is continued.
void stop_process(int signal);

}  // namespace terminal
