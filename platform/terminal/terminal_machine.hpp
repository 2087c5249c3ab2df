// A POSIX terminal as the console's machine. The machine keeps the cells and
// the palette itself and paints them on the controlling terminal, one write
// per screen update; it reads the keyboard in raw mode through the key
// decoder. Everything it changes is given back when the run ends, however
// it ends.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/machine.hpp"
#include "platform/pc/screen_display.hpp"
#include "platform/terminal/capabilities.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/plain_lines.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/tty_mode.hpp"
#include "platform/terminal/undo_stack.hpp"

namespace terminal {

class TerminalMachine final : public pc::ScreenDisplay {
 public:
  // Takes over the terminal open on `terminal_fd` (which must be a
  // terminal): signal handlers, then raw mode, each with its undo.
  TerminalMachine(int terminal_fd, const Capabilities& capabilities);
  // The same, for a terminal whose setting `found` was read just before.
  TerminalMachine(int terminal_fd, const Capabilities& capabilities, const termios& found);
  ~TerminalMachine();
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  // Paints what changed, then gives the terminal back exactly as found.
  // Safe to call more than once.
  void hand_back();

  // --- console::Machine ---------------------------------------------------
  console::DisplayFound display_found() override;
  console::DisplayClass display_class() override;
  void set_mode(const console::DisplayMode& mode) override;
  void beep() override;
  bool take_key(console::KeyPress& key, console::KeyWait wait) override;
  void discard_keys() override;
  void wait_key() override;
  console::ClockReading read_clock() override;
  bool stdin_is_console() override;
  bool stdout_is_console() override;
  int read_stdin_byte() override;
  void write_stdout(uint8_t code) override;
  bool break_checking() override;
  void set_break_checking(bool on) override;
  void present() override;
  void pause(uint8_t hundredths) override;
  uint16_t code_offset(console::CallSite call_site) override;
  [[noreturn]] void exit_process(uint8_t status, bool with_status) override;

 private:
  // The terminal needs the whole screen again (a resize, a resume); the
  // screen notes its own changes.
  void changed() { dirty_ = true; }
  bool paint_due() const { return dirty_ || screen_.changed(); }
  void painted() {
    dirty_ = false;
    screen_.clear_changed();
  }
  // Paints the pending screen update and writes it in one call.
  void flush();
  void flush_stdout();
  // Writes to the terminal, waiting while it takes no more bytes. False when
  // a terminating signal came and the terminal did not take the rest within
  // a short time. A write that fails is a hang-up.
  bool send(std::string_view bytes);
  // Sends a part of a frame; when it is cut short, ends the run by the
  // signal that came.
  void send_frame(std::string_view bytes);
  // Waits until the terminal takes bytes again; false at the limit that a
  // terminating signal sets.
  bool wait_writable();
  // A write to standard output or error failed with `error` (0: none);
  // EPIPE is a hang-up of that stream.
  void note_stream_error(int error);
  // Acts on the signals that arrived: ends, suspends, repaints.
  void service_signals();
  // The terminal hung up: gives back what is left of it and ends by
  // SIGHUP, as if the hang-up's signal had come.
  [[noreturn]] void hang_up();
  // Gives back what it can and ends by the terminating signal that came.
  [[noreturn]] void end_by_pending_signal();
  void read_terminal_size();
  // Asks the terminal for its own background and cursor colour and takes
  // the answers out of its input, up to the answer that fences them or
  // default_colours_timeout_ms. Keys typed meanwhile stay in the decoder,
  // in the order they came. Only the colours answered are ever set.
  void ask_terminal_colours();
  // Reads the terminal's input into the decoder up to the answer to a
  // device-attributes request, or for default_colours_timeout_ms at most,
  // handing every other reply to `on_reply`. One byte at a time, so that
  // what follows the answer stays on the terminal; `in_chunks` where what
  // follows is the run's keys anyway.
  void read_until_fenced(const std::function<void(const TerminalReply&)>& on_reply,
                         bool in_chunks = false);
  // Takes the release reports of a click that ended the run off the input.
  void take_release_reports();
  // Waits until `fd` is readable or `timeout_ms` passes (-1: no limit),
  // acting on signals meanwhile; true when `fd` is readable. With `fd` -1,
  // waits for signals alone.
  bool wait_readable(int fd, int timeout_ms);
  // Feeds the decoder with the bytes waiting on the terminal, one at a time,
  // until a key press comes out or none is left: never more than it needs.
  bool decode_waiting_bytes(console::KeyPress& key);
  // A poll that may not rest: asks the terminal only when no poll has found
  // it empty just before.
  bool poll_key_quickly(console::KeyPress& key);
  bool is_this_terminal(int fd);

  int fd_;
  // Whether reads of the terminal wait for a byte; they do not while the
  // run has it.
  bool blocks_ = true;
  // The process's session, once asked.
  std::optional<pid_t> session_;
  Capabilities capabilities_;
  TtyMode tty_mode_;
  UndoStack undo_;
  Renderer renderer_;
  PlainLines plain_lines_;
  KeyDecoder decoder_;
  std::string output_;
  std::string stdout_bytes_;
  bool dirty_ = false;
  bool handed_back_ = false;
  // A stream hung up (the terminal, or a pipe whose reader is gone).
  bool hung_up_ = false;
  // The terminal stopped reading in the middle of a frame.
  bool frame_cut_ = false;
  // When writes give up, once a terminating signal has come.
  std::optional<int64_t> last_write_at_;
  // When a poll last found the terminal empty, until a key or a rest.
  std::optional<int64_t> found_empty_at_;
};

}  // namespace terminal
