// The terminal's line discipline: raw mode for the run, and the setting
// found at start, which is always put back exactly.
#pragma once

#include <termios.h>

#include "platform/terminal/undo_stack.hpp"

namespace terminal {

// termios as found, with raw input and output: no echo, no canonical input,
// no flow control, no translation of CR or NL either way, bytes as they
// come and as they are written, and no signals from keys: Ctrl+C, Ctrl+Z
// and Ctrl+\ are keys from the first moment, and break checking may switch
// their signals on again.
termios raw_mode_of(const termios& found);

class TtyMode {
 public:
  // Takes `found`, the setting of terminal `fd` as the run found it.
  void take_found(int fd, const termios& found);
  const termios& found() const { return found_; }

  // Enters raw mode, without discarding keys typed ahead, and registers
  // the return to the setting found.
  void enter_raw(UndoStack& undo);
  // Raw mode again after the terminal was given back (a suspend).
  void reapply_raw();
  // Signals from keys (Ctrl+C, Ctrl+Z, Ctrl+\) on or off.
  void set_key_signals(bool on);
  bool key_signals_found() const { return (found_.c_lflag & ISIG) != 0; }
  // The setting found, as the undo puts it back.
  void restore_found() const;

 private:
  int fd_ = -1;
  termios found_{};
  termios raw_{};
};

}  // namespace terminal
