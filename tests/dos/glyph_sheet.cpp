// GLYPHS.COM: shows every character code once, in light grey on black, code
// c at row c / 80, column c % 80, with the cursor hidden, then waits for a
// key. The emulator tests read their glyph atlas off this screen.
#include "platform/dos/dos_machine.hpp"

namespace {
constinit dos::DosMachine machine;
}

extern "C" [[noreturn]] void dos_main() {
  const console::DisplayFound found = machine.display_found();
  machine.fill_rows(0, static_cast<uint8_t>(found.mode.rows - 1), console::default_attribute);
  for (int code = 0; code < 256; ++code) {
    const auto character = static_cast<uint8_t>(code);
    machine.write_cells(static_cast<uint8_t>(code / 80), static_cast<uint8_t>(code % 80),
                        &character, 1, console::default_attribute);
  }
  machine.shape_cursor(found.cursor_start, found.cursor_stop, false);
  machine.wait_key();
  machine.fill_rows(0, static_cast<uint8_t>(found.mode.rows - 1), console::default_attribute);
  machine.place_cursor(0, 0);
  machine.shape_cursor(found.cursor_start, found.cursor_stop, true);
  machine.exit_process(0, true);
}
