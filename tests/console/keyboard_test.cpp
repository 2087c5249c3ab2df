#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/state.hpp"
#include "console/text_output.hpp"
#include "tests/console/decimal_reference.hpp"
#include "tests/support/memory_machine.hpp"

namespace {

using console::KeyPress;
using numbers_test::as_string;

// The recognised key codes, one entry per key group on the PC keyboard.
std::set<int> recognised_key_codes() {
  std::set<int> codes = {3, 15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 114, 132};
  const std::pair<int, int> groups[] = {{16, 25},   {30, 38},   {44, 50},   {59, 68},   {84, 93},
                                        {94, 103},  {104, 113}, {115, 119}, {120, 131}, {133, 134},
                                        {135, 136}, {137, 138}, {139, 140}};
  for (auto [first, last] : groups) {
    for (int code = first; code <= last; ++code) codes.insert(code);
  }
  return codes;
}

TEST(KeyTable, EveryKeyCode) {
  const std::set<int> recognised = recognised_key_codes();
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(console::key_code_recognised(static_cast<uint8_t>(code)), recognised.count(code) == 1)
        << code;
  }
}

// The rule a machine asks before it acts on a key press (the page and the
// .exe go fullscreen on it) agrees with what poll_key returns for it.
TEST(KeyTable, KeyPressCountsExactlyWhenPollKeyGivesAResult) {
  struct Case {
    KeyPress press;
    bool counts = false;
  };
  const Case cases[] = {
      {{'a', 30}, true},   {{13, 28}, true},  {{0, 59}, true},   {{224, 72}, true},
      {{240, 72}, true},   {{0, 141}, false}, {{0, 28}, false},  {{0, 0}, false},
      {{224, 141}, false}, {{27, 1}, true},   {{0, 145}, false}, {{255, 0}, true},
  };
  support::MemoryMachine machine;
  console::state.machine = &machine;
  console::state.saved.stdin_is_console = true;
  for (const auto& [press, counts] : cases) {
    machine.keys = {press};
    const bool gives_a_result = !console::poll_key().empty();
    EXPECT_EQ(console::key_press_counts(press), counts)
        << int{press.character} << "," << int{press.key};
    EXPECT_EQ(gives_a_result, counts) << int{press.character} << "," << int{press.key};
    EXPECT_TRUE(machine.keys.empty()) << int{press.character} << "," << int{press.key};
  }
  console::state = console::ConsoleState{};
}

class PollKey : public ::testing::Test {
 protected:
  void SetUp() override {
    console::state.machine = &machine;
    console::state.saved.stdin_is_console = true;
  }
  void TearDown() override { console::state = console::ConsoleState{}; }

  // The results of `polls` calls in a row.
  std::vector<std::string> poll(int polls) {
    std::vector<std::string> results;
    results.reserve(polls);
    for (int i = 0; i < polls; ++i) results.push_back(as_string(console::poll_key()));
    return results;
  }

  support::MemoryMachine machine;
};

struct PollCase {
  const char* name;
  std::vector<KeyPress> typed;
  std::vector<std::string> results;  // one per call; the queue is empty after
};

TEST_F(PollKey, TypedKeysGiveTheirResultsInOrder) {
  using std::string;
  const PollCase cases[] = {
      {"nothing waiting", {}, {""}},
      {"a letter", {{'a', 30}}, {"a", ""}},
      {"Ctrl+C is an ordinary key", {{3, 46}}, {"\x03", ""}},
      {"two typed ahead, oldest first", {{'a', 30}, {'b', 48}}, {"a", "b", ""}},
      {"F1", {{0, 59}}, {string("\0;", 2)}},
      {"Up", {{0, 72}}, {string("\0H", 2)}},
      {"grey Up (224)", {{224, 72}}, {string("\0H", 2)}},
      {"grey key marked 240", {{240, 72}}, {string("\0H", 2)}},
      {"F12", {{0, 134}}, {string("\0\x86", 2)}},
      {"Ctrl+2", {{0, 3}}, {string("\0\x03", 2)}},
      {"Alt+Enter then a key: one call", {{0, 28}, {'x', 45}}, {"x", ""}},
      {"Ctrl+Up, Ctrl+Down, Ctrl-Break then a key",
       {{0, 141}, {0, 145}, {0, 0}, {'y', 21}},
       {"y", ""}},
      {"only presses without a result", {{0, 28}, {0, 14}, {0, 1}, {0, 0}}, {""}},
      {"224 with an unrecognised key code", {{224, 28}, {'z', 44}}, {"z"}},
      {"character 255", {{255, 0}}, {"\xFF"}},
  };
  for (const PollCase& c : cases) {
    machine.keys.assign(c.typed.begin(), c.typed.end());
    EXPECT_EQ(poll(static_cast<int>(c.results.size())), c.results) << c.name;
    EXPECT_TRUE(machine.keys.empty()) << c.name;
  }
}

TEST_F(PollKey, EveryCharacterCodeGivesOneCharacter) {
  for (int code = 1; code < 256; ++code) {
    if (code == 224 || code == 240) continue;
    machine.keys = {{static_cast<uint8_t>(code), 0x39}};
    EXPECT_EQ(poll(1), std::vector<std::string>{std::string(1, static_cast<char>(code))}) << code;
  }
}

// A program that waits for a key, polls 100 times more in vain, draws, and
// waits for a key again.
void wait_draw_and_wait() {
  while (console::poll_key().empty()) {
  }
  for (int i = 0; i < 100; ++i) console::poll_key();
  console::print_text("x");
  while (console::poll_key().empty()) {
  }
}

// The screen is presented at the first empty poll of a wait; only after a
// run of empty polls may the machine rest. A key or a drawing starts the
// count again, so nothing drawn is ever left unshown while the machine rests.
TEST(PollKeyWaits, RestOnlyAfterARunOfEmptyPollsWithTheScreenPresented) {
  support::MemoryMachine machine;
  machine.on_poll = [](support::MemoryMachine& m, int poll) {
    if (poll == 70 || poll == 250) m.keys.push_back({'k', 37});
  };
  ASSERT_EQ(machine.run(wait_draw_and_wait), 0);
  const int quick_polls = console::empty_polls_before_rest;
  std::vector<std::string> expected;
  // Polls 1-70 with the key at 70; polls 71-170 in vain; then the drawing,
  // and polls 171-250 with the key at 250.
  for (const int empty_polls : {70 - 1, 100, 250 - 170 - 1}) {
    expected.emplace_back("present");
    expected.insert(expected.end(), static_cast<size_t>(empty_polls - quick_polls), "rest");
  }
  expected.emplace_back("exit");
  EXPECT_EQ(machine.waits, expected);
  EXPECT_EQ(machine.unpresented_waits, 0);
  console::state = console::ConsoleState{};
}

// A program that polls until the run ends, keeping every result.
std::vector<std::string> redirected_results;
void poll_until_the_end() {
  for (;;) redirected_results.push_back(as_string(console::poll_key()));
}

struct RedirectedCase {
  const char* name;
  std::string input;
};

TEST(PollKeyRedirected, EachByteAsItIsThenTheEndEndsTheRun) {
  const RedirectedCase cases[] = {
      {"empty", ""},
      {"one byte", "k"},
      {"every byte value alike", std::string("\0\x03\xE0\xFF\r", 5)},
  };
  for (const RedirectedCase& c : cases) {
    support::MemoryMachine machine;
    machine.stdin_bytes = c.input;
    machine.keys = {{'q', 16}};  // the keyboard is not read
    redirected_results.clear();
    EXPECT_EQ(machine.run(poll_until_the_end), 0) << c.name;
    std::vector<std::string> expected;
    for (char byte : c.input) expected.emplace_back(1, byte);
    EXPECT_EQ(redirected_results, expected) << c.name;
    EXPECT_EQ(machine.keys.size(), 1U) << c.name;
    console::state = console::ConsoleState{};
  }
}

}  // namespace
