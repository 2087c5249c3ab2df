#include "tests/support/memory_machine.hpp"

#include <algorithm>

#include "console/program.hpp"

namespace support {

using console::Cell;
using console::TextAttribute;

MemoryMachine::MemoryMachine(const console::DisplayFound& found)
    : mode(found.mode),
      cells(static_cast<size_t>(found.mode.columns) * found.mode.rows),
      cursor_row(found.cursor_row),
      cursor_column(found.cursor_column),
      cursor_start(found.cursor_start),
      cursor_stop(found.cursor_stop),
      cursor_visible(!found.cursor_hidden),
      page(found.page),
      current_class(found.display_class),
      found_(found) {
  std::copy(std::begin(console::colour64_default_palette),
            std::end(console::colour64_default_palette), palette);
}

int MemoryMachine::run(void (*program)()) {
  try {
    console::start_program(*this, program);
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
}

void MemoryMachine::set_mode(const console::DisplayMode& m) {
  calls.push_back({"set_mode", m.columns, m.rows, m.native});
  mode = m;
  cells.assign(static_cast<size_t>(m.columns) * m.rows, Cell{});
  std::copy(std::begin(console::colour64_default_palette),
            std::end(console::colour64_default_palette), palette);
  border = 0;
  cursor_row = cursor_column = 0;
  page = 0;
}

void MemoryMachine::write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                                TextAttribute attribute) {
  calls.push_back({"write_cells", row, column, count});
  for (int i = 0; i < count && column + i < mode.columns; ++i) {
    cell(row, column + i) = Cell{codes[i], attribute};
  }
}

void MemoryMachine::fill_rows(uint8_t first, uint8_t last, TextAttribute attribute) {
  calls.push_back({"fill_rows", first, last, attribute});
  for (int r = first; r <= last && r < mode.rows; ++r) {
    for (int c = 0; c < mode.columns; ++c) cell(r, c) = Cell{' ', attribute};
  }
}

void MemoryMachine::scroll_up(uint8_t first, uint8_t last, TextAttribute attribute) {
  calls.push_back({"scroll_up", first, last, attribute});
  for (int r = first; r < last && r + 1 < mode.rows; ++r) {
    for (int c = 0; c < mode.columns; ++c) cell(r, c) = cell(r + 1, c);
  }
  if (last < mode.rows) {
    for (int c = 0; c < mode.columns; ++c) cell(last, c) = Cell{' ', attribute};
  }
}

Cell MemoryMachine::read_cell(uint8_t row, uint8_t column) {
  if (row >= mode.rows || column >= mode.columns) return Cell{};
  return cell(row, column);
}

void MemoryMachine::set_palette_entry(uint8_t index, uint8_t colour) {
  calls.push_back({"set_palette_entry", index, colour});
  palette[index & 15] = colour;
}

void MemoryMachine::set_palette(const uint8_t (&entries)[16], uint8_t border_colour) {
  calls.push_back({"set_palette", entries[0], entries[15], border_colour});
  std::copy(std::begin(entries), std::end(entries), palette);
  border = border_colour;
}

bool MemoryMachine::give_back_found_palette() {
  if (!found_palette) return false;
  calls.push_back({"give_back_found_palette"});
  std::copy(found_palette->begin(), found_palette->begin() + 16, palette);
  border = found_palette->at(16);
  return true;
}

void MemoryMachine::place_cursor(uint8_t row, uint8_t column) {
  cursor_row = row;
  cursor_column = column;
}

void MemoryMachine::shape_cursor(uint8_t start, uint8_t stop, bool visible) {
  cursor_start = start;
  cursor_stop = stop;
  cursor_visible = visible;
}

bool MemoryMachine::take_key(console::KeyPress& key) {
  ++polls;
  if (on_poll) on_poll(*this, polls);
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
  if (on_poll) on_poll(*this, ++polls);
  // A scripted machine cannot block: with no key scripted the wait would last
  // for ever, which a test treats as the process hanging.
  if (keys.empty()) throw ProcessEnded{-2};
  keys.pop_front();
}

int MemoryMachine::read_stdin_byte() {
  ++polls;
  if (on_poll) on_poll(*this, polls);
  if (!stdin_bytes || stdin_position_ >= stdin_bytes->size()) return -1;
  return static_cast<uint8_t>((*stdin_bytes)[stdin_position_++]);
}

uint16_t MemoryMachine::code_offset(console::CallSite call_site) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(call_site.return_address));
}

void MemoryMachine::exit_process(uint8_t status, bool with_status) {
  throw ProcessEnded{with_status ? status : -1};
}

ScreenImage MemoryMachine::image() const {
  ScreenImage shot;
  shot.columns = mode.columns;
  shot.rows = mode.rows;
  shot.cells.resize(static_cast<size_t>(mode.columns) * mode.rows);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    shot.cells[i] = SeenCell{c.code, palette[c.attribute & 15], palette[(c.attribute >> 4) & 7]};
  }
  shot.cursor_row = cursor_row + 1;
  shot.cursor_column = cursor_column + 1;
  shot.cursor_visible = cursor_visible;
  return shot;
}

std::string MemoryMachine::row_text(int row) const { return image().row_text(row); }

}  // namespace support
