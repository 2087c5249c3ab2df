/*
 * Plays the machine under a console program from a test's script and logs what the program does.
 * Calls that change the display are first noted in `calls`, then passed to the ScreenDisplay base,
 * which does the drawing. Keys and input bytes come from the script, and waits are logged instead
 * of taking time. Ending the process is an exception, thrown in exit_process or wait_key and
 * caught in run.
 */
#include "tests/support/memory_machine.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "console/program.hpp"

namespace support {

using console::TextAttribute;

MemoryMachine::MemoryMachine(const console::DisplayFound& found)
    : found_(found), mode_(found.mode), page_(found.page) {
  screen_.reset(found.mode.columns, found.mode.rows);
  screen_.place_cursor(found.cursor_row, found.cursor_column);
  screen_.shape_cursor(found.cursor_start, found.cursor_stop, !found.cursor_hidden);
}

// The status is 0 to 255 as the program gave it, -1 when it ended without one, or -2 when wait_key
// ran out of keys.
int MemoryMachine::run(void (*program)()) {
  try {
    console::start_program(*this, program);
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
}

void MemoryMachine::set_mode(const console::DisplayMode& m) {
  calls.push_back({"set_mode", m.columns, m.rows, m.native});
  mode_ = m;
  screen_.reset(m.columns, m.rows);
  page_ = 0;
}

void MemoryMachine::write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                                TextAttribute attribute) {
  calls.push_back({"write_cells", row, column, count});
  ScreenDisplay::write_cells(row, column, codes, count, attribute);
}

void MemoryMachine::fill_rows(uint8_t first, uint8_t last, TextAttribute attribute) {
  calls.push_back({"fill_rows", first, last, attribute});
  ScreenDisplay::fill_rows(first, last, attribute);
}

void MemoryMachine::scroll_up(uint8_t first, uint8_t last, TextAttribute attribute) {
  calls.push_back({"scroll_up", first, last, attribute});
  ScreenDisplay::scroll_up(first, last, attribute);
}

void MemoryMachine::set_palette_entry(uint8_t index, uint8_t colour) {
  calls.push_back({"set_palette_entry", index, colour});
  ScreenDisplay::set_palette_entry(index, colour);
}

void MemoryMachine::set_palette(const uint8_t (&entries)[16], uint8_t border) {
  // A DisplayCall holds three numbers, so only the first and last entries and the border are
  // logged.
  calls.push_back({"set_palette", entries[0], entries[15], border});
  ScreenDisplay::set_palette(entries, border);
}

bool MemoryMachine::give_back_found_palette() {
  if (!found_palette) return false;
  calls.push_back({"give_back_found_palette"});
  uint8_t entries[16];
  std::copy(found_palette->begin(), found_palette->begin() + 16, entries);
  // Goes straight to the screen, so that `calls` gets no set_palette entry as well.
  screen_.set_palette(entries, found_palette->at(16));
  return true;
}

void MemoryMachine::record_wait(std::string name) {
  // The changed mark stays set until present(), so two waits in a row after one change count
  // twice.
  if (screen_.changed()) ++unpresented_waits;
  waits.push_back(std::move(name));
}

void MemoryMachine::present() {
  screen_.clear_changed();
  waits.emplace_back("present");
}

void MemoryMachine::pause(uint8_t hundredths) {
  record_wait("pause " + std::to_string(hundredths));
}

bool MemoryMachine::take_key(console::KeyPress& key, console::KeyWait wait) {
  ++polls;
  // Runs before the queue is looked at, so a key the hook adds is taken by this same call.
  if (on_poll) on_poll(*this, polls);
  if (keys.empty() && wait == console::KeyWait::Rest) record_wait("rest");
  if (keys.empty()) return false;
  key = keys.front();
  keys.pop_front();
  return true;
}

void MemoryMachine::discard_keys() {
  ++discards;
  keys.clear();
}

void MemoryMachine::wait_key() {
  ++key_waits;
  record_wait("wait_key");
  if (on_poll) on_poll(*this, ++polls);
  // A scripted machine cannot block: with no key scripted the wait would last
  // for ever, which a test treats as the process hanging.
  if (keys.empty()) throw ProcessEnded{-2};
  keys.pop_front();
}

int MemoryMachine::read_stdin_byte() {
  record_wait("read_stdin_byte");
  ++polls;
  if (on_poll) on_poll(*this, polls);
  if (!stdin_bytes || stdin_position_ >= stdin_bytes->size()) return -1;
  // The cast keeps byte FFh as 255, distinct from the -1 that means no more input.
  return static_cast<uint8_t>((*stdin_bytes)[stdin_position_++]);
}

uint16_t MemoryMachine::code_offset(console::CallSite call_site) {
  // Keeps the low 16 bits: a return address of 0x401234 gives 0x1234.
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(call_site.return_address));
}

void MemoryMachine::exit_process(uint8_t status, bool with_status) {
  waits.emplace_back("exit");
  throw ProcessEnded{with_status ? status : -1};
}

}  // namespace support
