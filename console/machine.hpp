// What the console needs from the machine it runs on, split by role: the
// display, the keyboard, the host (clock, standard streams, pauses, the end
// of the process) and the services only a DOS PC has. Each machine (a POSIX
// terminal, a DOS PC, a browser page, a Windows window, the scripted machine
// of the tests) derives from Machine; the console never learns which one it
// runs on.
//
// Screen coordinates here are counted from 0 at the top-left cell, as the
// machine's own display counts them; the console's operations count from 1.
//
// Every call returns at once unless it says it waits. None of them fails: a
// machine that cannot do what is asked does the nearest thing it can.
#pragma once

#include <stdint.h>

#include "console/call_site.hpp"
#include "console/types.hpp"

namespace console {

class Display {
 public:
  // What was on the display when the program started.
  virtual DisplayFound display_found() = 0;
  // The display class now: the same as at start unless the machine has since
  // been switched to another display.
  virtual DisplayClass display_class() = 0;
  // Sets a mode. The screen is blanked to spaces in attribute 7, the palette
  // and border take the display's defaults, page 0 is shown and the cursor
  // goes to the top-left corner.
  virtual void set_mode(const DisplayMode& mode) = 0;
  // Writes `count` cells on one row from (row, column), all in `attribute`.
  // The run never passes the right edge.
  virtual void write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                           TextAttribute attribute) = 0;
  // Fills rows first..last, every column, with spaces in `attribute`.
  virtual void fill_rows(uint8_t first, uint8_t last, TextAttribute attribute) = 0;
  // Moves rows first+1..last up one row; row `last` becomes spaces in
  // `attribute`. Rows outside first..last do not change.
  virtual void scroll_up(uint8_t first, uint8_t last, TextAttribute attribute) = 0;
  virtual Cell read_cell(uint8_t row, uint8_t column) = 0;
  // Palette entry `index` (0-15) shows display colour `colour` from now on,
  // in every cell already shown.
  virtual void set_palette_entry(uint8_t index, uint8_t colour) = 0;
  // All sixteen entries and the border at once.
  virtual void set_palette(const uint8_t (&entries)[16], uint8_t border) = 0;
  // Puts back the sixteen entries and the border as the display had them at
  // start, where the machine could read them then, and returns true; returns
  // false, changing nothing, where it could not, and the console then loads
  // the class's defaults instead.
  virtual bool give_back_found_palette() { return false; }
  virtual void place_cursor(uint8_t row, uint8_t column) = 0;
  // The cursor's scan lines and whether it is shown.
  virtual void shape_cursor(uint8_t start, uint8_t stop, bool visible) = 0;
  // A display with one page only has nothing to switch.
  virtual void show_page(uint8_t /*page*/) {}
  virtual void beep() = 0;

 protected:
  constexpr Display() = default;
  ~Display() = default;
  Display(const Display&) = default;
  Display& operator=(const Display&) = default;
};

// What a key poll that finds no key press may do before it returns.
enum class KeyWait : uint8_t {
  Poll,  // return at once
  Rest,  // the console has polled in vain for a while and shown its screen:
         // rest until the next key press or other event
};

class Keyboard {
 public:
  // Takes the oldest waiting key press, or returns false when none is
  // waiting. Returns at once while key presses wait, and with KeyWait::Poll
  // also when none does. A poll may leave a key press that has only just
  // come for a poll a moment later or for the rest, which wakes on it.
  virtual bool take_key(KeyPress& key, KeyWait wait) = 0;
  // Drops every key press typed ahead.
  virtual void discard_keys() = 0;
  // Waits for one key press and takes it, without echo.
  virtual void wait_key() = 0;

 protected:
  constexpr Keyboard() = default;
  ~Keyboard() = default;
  Keyboard(const Keyboard&) = default;
  Keyboard& operator=(const Keyboard&) = default;
};

class Host {
 public:
  virtual ClockReading read_clock() = 0;

  virtual bool stdin_is_console() = 0;
  virtual bool stdout_is_console() = 0;
  // The next byte of standard input (0-255), waiting for it; -1 at the end of
  // the input or when it cannot be read.
  virtual int read_stdin_byte() = 0;
  // One character through the system's own character output. When standard
  // output is the console the console draws it itself, so this is called
  // only while standard output goes elsewhere.
  virtual void write_stdout(uint8_t code) = 0;

  // The screen is complete: show it now. The console calls it before every
  // wait (a wait for a key as it begins, wait_key, read_stdin_byte, pause)
  // and before it writes to standard output. A machine whose display is the
  // screen itself has nothing to do.
  virtual void present() {}
  // Waits about `hundredths` hundredths of a second. Key presses typed
  // meanwhile stay queued.
  virtual void pause(uint8_t hundredths) = 0;
  // Ends the process with an exit status, the screen left showing what it
  // holds now, where it stays. On a system too old to take one,
  // `with_status` is false and the process just ends.
  [[noreturn]] virtual void exit_process(uint8_t status, bool with_status) = 0;

 protected:
  constexpr Host() = default;
  ~Host() = default;
  Host(const Host&) = default;
  Host& operator=(const Host&) = default;
};

// The parts of a DOS system the console reads and hands back. The defaults
// are a modern host's: a recent version, no break checking to switch, no
// interrupt handlers to take over, and a fixed code base.
class DosServices {
 public:
  virtual SystemVersion version() { return SystemVersion{7, 10}; }
  virtual bool break_checking() { return false; }
  virtual void set_break_checking(bool /*on*/) {}
  // Takes over the divide-error, break and critical-error handlers for the
  // run; give_back_handlers puts back the ones it took.
  virtual void take_over_handlers() {}
  virtual void give_back_handlers() {}
  // The location printed in a run-time error report: the base of the
  // program's code, and the position of `call_site` within it, different
  // for each call site.
  virtual uint16_t code_base() { return 0x1000; }
  virtual uint16_t code_offset(CallSite call_site) = 0;

 protected:
  constexpr DosServices() = default;
  ~DosServices() = default;
  DosServices(const DosServices&) = default;
  DosServices& operator=(const DosServices&) = default;
};

class Machine : public Display, public Keyboard, public Host, public DosServices {
 protected:
  constexpr Machine() = default;
  ~Machine() = default;
  Machine(const Machine&) = default;
  Machine& operator=(const Machine&) = default;
};

}  // namespace console
