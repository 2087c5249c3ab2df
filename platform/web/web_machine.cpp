#include "platform/web/web_machine.hpp"

#include "console/keyboard.hpp"
#include "platform/web/page_bridge.hpp"

namespace web {
void WebMachine::push_key(console::KeyPress key) { keys_.push(key); }

// --- display -----------------------------------------------------------------

void WebMachine::set_mode(const console::DisplayMode& mode) { screen_.reset(mode.columns); }

// A page may not make a sound before the user has let it; the bell stays
// silent.
void WebMachine::beep() {}

// --- keyboard ----------------------------------------------------------------

bool WebMachine::take_key(console::KeyPress& key, console::KeyWait wait) {
  if (!keys_.pop(key)) {
    if (wait == console::KeyWait::Poll) return false;
    // The program is waiting for a key: sleep until the page queues one.
    page_wait_for_key();
    if (!keys_.pop(key)) return false;
  }
  // Only a press the program counts ends its wait; the page acts on that,
  // never on a key the program passes over.
  if (console::key_press_counts(key)) page_key_taken();
  return true;
}

void WebMachine::discard_keys() { keys_.clear(); }

void WebMachine::wait_key() {
  console::KeyPress key;
  while (!keys_.pop(key)) page_wait_for_key();
}

// --- clock and streams -------------------------------------------------------

console::ClockReading WebMachine::read_clock() {
  const uint32_t time = page_local_time();
  return console::ClockReading{static_cast<uint8_t>(time >> 24), static_cast<uint8_t>(time >> 16),
                               static_cast<uint8_t>(time >> 8), static_cast<uint8_t>(time)};
}

bool WebMachine::stdin_is_console() { return true; }

bool WebMachine::stdout_is_console() { return true; }

// Standard input is the console, so the program never reads it as a stream.
int WebMachine::read_stdin_byte() { return -1; }

// Standard output is the console, which the console draws itself.
void WebMachine::write_stdout(uint8_t) {}

// --- system ------------------------------------------------------------------

void WebMachine::present() {
  if (screen_.changed()) page_screen_changed();
}

void WebMachine::pause(uint8_t hundredths) { page_pause(uint32_t{hundredths} * 10); }

// The caller's line, with its file folded into the high bits, so that call
// sites in different files on the same line are told apart too.
uint16_t WebMachine::code_offset(console::CallSite call_site) {
  uint16_t file_hash = 0;
  for (const char* c = call_site.file; c != nullptr && *c != '\0'; ++c) {
    file_hash = static_cast<uint16_t>(file_hash * 31 + static_cast<uint8_t>(*c));
  }
  return static_cast<uint16_t>(call_site.line ^ (file_hash << 11));
}

void WebMachine::exit_process(uint8_t status, bool) {
  present();
  page_exit(status);
}

}  // namespace web
