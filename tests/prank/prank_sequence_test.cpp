// The two key waits and the runs that do not follow the ordinary road:
// redirected input, keys typed ahead, keys that give no result, a start in
// 40 columns, a cluttered screen and a display without a palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/state.hpp"
#include "platform/pc/text_screen.hpp"
#include "prank/prank.hpp"
#include "tests/prank/golden_cases.hpp"
#include "tests/prank/prank_run.hpp"
#include "tests/support/case_name.hpp"

namespace {

using console::KeyPress;
using prank_test::golden;
using prank_test::run_prank_on;
using support::differences;
using support::MemoryMachine;
using support::ScreenImage;

// A start whose seed draws the fake screen of variant 0.
console::ClockReading variant_0_clock() {
  for (const support::FakeScreenCase& c : support::load_fake_screen_cases()) {
    if (c.fixture == "fake-v0.screen") return c.clock;
  }
  throw std::runtime_error("fake-v0.screen is not in the index");
}

// The fake screen as it stays after a run that ends on it: the shutdown puts
// the palette back to its defaults, so colour 0 shows black again.
ScreenImage fake_screen_after_shutdown() {
  ScreenImage image = golden("fake-v0.screen").image;
  for (support::SeenCell& cell : image.cells) {
    if (cell.foreground == 1) cell.foreground = 0;
    if (cell.background == 1) cell.background = 0;
  }
  return image;
}

TEST(RedirectedInput, EmptyInputEndsTheRunAtTheFirstWait) {
  MemoryMachine machine;
  machine.stdin_bytes = "";
  const prank_test::PrankRun run = run_prank_on(machine);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.at_polls.size(), 1U);
  ScreenImage intro = golden("intro.screen").image;
  intro.cursor_visible = true;  // the shutdown hands the cursor back visible
  EXPECT_EQ(differences(intro, run.at_end), "");
}

TEST(RedirectedInput, OneByteEndsTheRunAtTheSecondWaitWithoutTheReveal) {
  MemoryMachine machine;
  machine.clock = variant_0_clock();
  machine.stdin_bytes = "\r";
  const prank_test::PrankRun run = run_prank_on(machine);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.at_polls.size(), 2U);
  EXPECT_EQ(differences(fake_screen_after_shutdown(), run.at_end), "");
}

TEST(KeyWaits, ASecondKeyTypedAheadShowsTheRevealAsSoonAsTheFakeScreenIsComplete) {
  MemoryMachine machine;
  machine.clock = variant_0_clock();
  machine.keys = {{'a', 0x1E}, {'b', 0x30}};
  const prank_test::PrankRun run = run_prank_on(machine, std::nullopt);

  prank_test::expect_whole_run(run, golden("intro.screen").image, golden("fake-v0.screen").image,
                               golden("reveal.screen").image);
}

// A key at the first poll of each wait: the screen is presented before that
// poll, not only once the wait has gone on for a while.
TEST(KeyWaits, EachScreenIsPresentedBeforeTheFirstPollOfItsWait) {
  MemoryMachine machine;
  machine.clock = variant_0_clock();
  std::vector<bool> presented_at_polls;
  machine.on_poll = [&](MemoryMachine& m, int) {
    presented_at_polls.push_back(!m.screen().changed());
    m.keys.push_back(prank_test::any_key);
  };
  EXPECT_EQ(machine.run(prank::run_prank), 0);
  EXPECT_EQ(presented_at_polls, (std::vector<bool>{true, true}));
}

// Waits that last long enough for the machine to rest: each screen is
// presented before the first rest, and nothing is drawn after it.
TEST(KeyWaits, EachScreenIsPresentedBeforeTheMachineRests) {
  MemoryMachine machine;
  machine.clock = variant_0_clock();
  std::vector<ScreenImage> presented_at_rests;
  machine.on_poll = [&](MemoryMachine& m, int poll) {
    if (poll == 100 || poll == 200) m.keys.push_back(prank_test::any_key);
    if (poll == 99 || poll == 199) presented_at_rests.push_back(m.image());
  };
  EXPECT_EQ(machine.run(prank::run_prank), 0);
  EXPECT_EQ(machine.unpresented_waits, 0);
  const auto rests = std::count(machine.waits.begin(), machine.waits.end(), "rest");
  EXPECT_EQ(rests, 2 * (99 - console::empty_polls_before_rest));
  ASSERT_EQ(presented_at_rests.size(), 2U);
  EXPECT_EQ(differences(golden("intro.screen").image, presented_at_rests[0]), "");
  EXPECT_EQ(differences(golden("fake-v0.screen").image, presented_at_rests[1]), "");
}

// After the victim's key the fake screen is cleared while it is still blue,
// and only then does colour 0 turn black: the other order would show the
// fake screen's text on black for a moment before the reveal.
TEST(Reveal, TheFakeScreenIsClearedBeforeColourZeroTurnsBlackAgain) {
  MemoryMachine machine;
  machine.clock = variant_0_clock();
  const prank_test::PrankRun run = run_prank_on(machine);
  ASSERT_EQ(run.calls_at_polls.size(), 2U);

  const std::vector<support::DisplayCall> after_key(
      machine.calls.begin() + static_cast<std::ptrdiff_t>(run.calls_at_polls[1]),
      machine.calls.end());
  std::vector<bool> row_cleared(25, false);
  bool turned_black = false;
  for (const support::DisplayCall& call : after_key) {
    if (call.name == "set_palette_entry" && call.a == 0) {
      EXPECT_EQ(call.b, 0) << "colour 0 goes back to black";
      turned_black = true;
      break;
    }
    EXPECT_NE(call.name, "write_cells") << "the reveal's text went out before colour 0 was black";
    if (call.name == "fill_rows") {
      for (int row = call.a; row <= call.b; ++row) row_cleared.at(row) = true;
    }
  }
  ASSERT_TRUE(turned_black) << "colour 0 was never set back after the victim's key";
  EXPECT_EQ(row_cleared, std::vector<bool>(25, true))
      << "rows that still held the fake screen when colour 0 turned black";
}

struct WaitKeys {
  const char* name;
  std::vector<KeyPress> first_wait;  // all typed ahead before the start
  std::vector<KeyPress> second_wait;
};

constexpr KeyPress alt_enter{0, 28};
constexpr KeyPress ctrl_up{0, 141};
constexpr KeyPress ctrl_break{0, 0};
constexpr KeyPress f1{0, 59};
constexpr KeyPress up{0, 72};
constexpr KeyPress grey_up{224, 72};
constexpr KeyPress f12{0, 134};
constexpr KeyPress ctrl_c{3, 0x2E};

void PrintTo(const WaitKeys& keys, std::ostream* out) { *out << keys.name; }

class KeyWaitsEndOnAKeyWithAResult : public testing::TestWithParam<WaitKeys> {};

// Each wait must take exactly its own keys: a key without a result that
// ended a wait would leave the last keys untaken, and a key with a result
// that did not would make the run poll on without end.
TEST_P(KeyWaitsEndOnAKeyWithAResult, EachWaitTakesItsOwnKeys) {
  const WaitKeys& keys = GetParam();
  MemoryMachine machine;
  machine.keys.assign(keys.first_wait.begin(), keys.first_wait.end());
  machine.keys.insert(machine.keys.end(), keys.second_wait.begin(), keys.second_wait.end());
  const prank_test::PrankRun run = run_prank_on(machine, std::nullopt);

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(machine.keys.empty()) << machine.keys.size() << " key(s) left untaken";
  EXPECT_EQ(differences(golden("reveal.screen").image, run.at_end), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWaitsEndOnAKeyWithAResult,
    testing::Values(WaitKeys{"AltEnterThenACharacter", {alt_enter, {'a', 0x1E}}, {f1}},
                    WaitKeys{"CtrlUpAndCtrlBreakThenUp", {f1}, {ctrl_up, ctrl_break, up}},
                    WaitKeys{"GreyUpAndF12", {grey_up}, {alt_enter, f12}},
                    WaitKeys{"CtrlCIsAnOrdinaryKey", {ctrl_c}, {ctrl_up, ctrl_c}}),
    support::CaseName());

TEST(Start, In40ColumnsTheIntroWrapsTheFakeScreenHas80AndTheRevealIsDrawnIn40AndStays) {
  console::DisplayFound found;
  found.mode = {1, true, true, 40, 25};
  MemoryMachine machine(found);
  machine.clock = variant_0_clock();
  const prank_test::PrankRun run = run_prank_on(machine);

  prank_test::expect_whole_run(run, golden("intro-40.screen").image, golden("fake-v0.screen").image,
                               golden("reveal-40.screen").image);
}

// A text mode of a size the console does not offer: the intro and the fake
// screen in 80x25, then the reveal in the mode found, where the machine can
// set it again (28 rows of the 8x14 font on a VGA, or a card's own 132-column
// mode), and there it stays: no mode is set after it. Where the machine
// cannot (30 rows on a 480-line display, or 132 columns in a font of the
// user's own), the reveal is drawn in 80x25 and the end sets no mode, so that
// it stays too. The in-memory screen keeps 80 of 132 columns; the reveal lies
// within them.
struct FoundSize {
  const char* name;
  console::DisplayMode mode;
  bool restorable;
  int reveal_columns;
  int reveal_rows;
};
void PrintTo(const FoundSize& s, std::ostream* out) { *out << s.name; }

class StartInASizeNotOffered : public testing::TestWithParam<FoundSize> {};

TEST_P(StartInASizeNotOffered, TheRevealIsDrawnInTheModeFoundWhereItCanBeSetAgainAndStays) {
  const FoundSize& c = GetParam();
  console::DisplayFound found;
  found.mode = c.mode;
  found.mode_restorable = c.restorable;
  MemoryMachine machine(found);
  machine.clock = variant_0_clock();
  const prank_test::PrankRun run = run_prank_on(machine);

  ScreenImage reveal = golden("reveal.screen").image;
  reveal.rows = c.reveal_rows;
  reveal.cells.resize(static_cast<size_t>(c.reveal_rows) * 80, reveal.cells.back());  // blank
  prank_test::expect_whole_run(run, golden("intro.screen").image, golden("fake-v0.screen").image,
                               reveal);
  EXPECT_EQ(machine.mode().columns, c.reveal_columns);
  EXPECT_EQ(machine.mode().rows, c.reveal_rows);
  // Counted back from the end of the run.
  const auto last = [&machine](const char* name) {
    return std::find_if(machine.calls.rbegin(), machine.calls.rend(),
                        [name](const support::DisplayCall& call) { return call.name == name; }) -
           machine.calls.rbegin();
  };
  EXPECT_LT(last("write_cells"), last("set_mode")) << "a mode set after the reveal";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StartInASizeNotOffered,
    testing::Values(
        FoundSize{"TwentyEightRows", {3, true, true, 80, 28}, true, 80, 28},
        FoundSize{"ThirtyRowsThatCannotBeSetAgain", {3, true, true, 80, 30}, false, 80, 25},
        FoundSize{"OwnModeOf132Columns", {0x54, true, true, 132, 43}, true, 132, 43},
        FoundSize{
            "OwnModeOf132ColumnsThatCannotBeSetAgain", {0x55, true, true, 132, 25}, false, 80, 25}),
    support::CaseName());

TEST(Start, TheIntroIsTheSameWhateverThePreviousProgramLeftOnTheDisplay) {
  console::DisplayFound found;
  found.cursor_row = 24;  // the last row: the first screen operation scrolls
  found.cursor_column = 17;
  MemoryMachine machine(found);
  pc::TextScreen& left = machine.left_behind();
  uint8_t hashes[80];
  std::fill(std::begin(hashes), std::end(hashes), '#');
  for (int row = 0; row < 25; ++row) left.write(row, 0, hashes, 80, 0x4E);
  left.set_palette_entry(0, 4);  // a palette left behind
  left.set_palette_entry(7, 62);
  const prank_test::PrankRun run = run_prank_on(machine);

  ASSERT_FALSE(run.at_polls.empty());
  EXPECT_EQ(differences(golden("intro.screen").image, run.at_polls[0]), "");
}

TEST(Start, OnADisplayWithoutAPaletteTheFakeScreenGivesWayToTheErrorReport) {
  console::DisplayFound found;
  found.display_class = console::DisplayClass::NoPalette;
  found.adapter = console::Adapter::Cga;
  MemoryMachine machine(found);
  const prank_test::PrankRun run = run_prank_on(machine);

  EXPECT_EQ(run.status, 0);
  const ScreenImage& end = run.at_end;
  // The screen the fake screen's clear_screen left, then the report.
  EXPECT_EQ(end.row_text(1), std::string(80, ' '));
  const std::string report = "Illegal function call in module DIDIDUZE at address 1234:";
  EXPECT_EQ(end.row_text(2).substr(0, report.size()), report);
  EXPECT_EQ(end.row_text(2).substr(61), std::string(19, ' '));
  EXPECT_EQ(end.row_text(3), std::string(80, ' '));
  EXPECT_EQ(end.row_text(4).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(end.cursor_row, 5);
  EXPECT_EQ(end.cursor_column, 1);
  EXPECT_TRUE(end.cursor_visible);
}

}  // namespace
