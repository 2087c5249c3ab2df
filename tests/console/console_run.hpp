// A fixture that runs a few console calls as a whole program on the in-memory
// machine, and small helpers to read what it left.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/state.hpp"
#include "console/text.hpp"
#include "platform/pc/text_screen.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/memory_machine.hpp"

namespace screen_test {

class ConsoleRun : public ::testing::Test {
 public:
  support::MemoryMachine machine;

  // Starts over on a machine whose display was found as described.
  void use(const console::DisplayFound& found) { machine = support::MemoryMachine(found); }

  // Runs `body` as the program (start_program, body, end_program) and returns
  // the exit status.
  int run(std::function<void()> body) {
    current() = std::move(body);
    return machine.run(&trampoline);
  }

 protected:
  // The display calls made since `first` (an earlier size of machine.calls).
  int count_calls(const std::string& name, size_t first = 0) const {
    int count = 0;
    for (size_t i = first; i < machine.calls.size(); ++i) count += machine.calls[i].name == name;
    return count;
  }

  // Writes a letter into column 1 of every row, each row its own letter
  // ('A' on row 1), so that scrolling shows.
  void mark_rows(console::TextAttribute attribute = console::default_attribute) {
    pc::TextScreen& screen = machine.left_behind();
    for (int row = 0; row < screen.rows(); ++row) {
      const uint8_t letter = static_cast<uint8_t>('A' + row);
      screen.write(row, 0, &letter, 1, attribute);
    }
  }

  // Every cell of the machine's screen, row by row.
  std::vector<console::Cell> cells() const {
    const pc::TextScreen& screen = machine.screen();
    std::vector<console::Cell> all;
    for (int row = 0; row < screen.rows(); ++row) {
      for (int column = 0; column < screen.columns(); ++column) {
        all.push_back(screen.cell(row, column));
      }
    }
    return all;
  }

  // The sixteen palette entries the machine's screen holds now.
  std::vector<uint8_t> palette() const {
    std::vector<uint8_t> entries(16);
    for (size_t index = 0; index < entries.size(); ++index) {
      entries[index] = machine.screen().palette(static_cast<int>(index));
    }
    return entries;
  }

 private:
  static std::function<void()>& current() {
    static std::function<void()> body;
    return body;
  }
  static void trampoline() { current()(); }
};

using support::CaseName;

inline console::TextView view(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())};
}

// `length` characters cycling through the alphabet.
inline std::string letters(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// A display found in a given adapter, class and mode.
inline console::DisplayFound found_display(console::Adapter adapter,
                                           console::DisplayClass display_class,
                                           bool monochrome = false) {
  console::DisplayFound found;
  found.adapter = adapter;
  found.display_class = display_class;
  found.monochrome = monochrome;
  if (monochrome) found.mode.native = 7;
  return found;
}

}  // namespace screen_test
