// Start-up, the normal end, the run-time error report and the version check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/program.hpp"
#include "console/state.hpp"
#include "console/text_output.hpp"
#include "tests/console/console_run.hpp"

namespace screen_test {
namespace {

using console::Adapter;
using console::DisplayClass;
using console::state;

// The 61-character report of error 5, with any four-digit position.
bool is_report_line(const std::string& line) {
  // The fixed part is 57 characters long, and four more for the position make the 61 of a whole
  // report.
  const std::string fixed = "Illegal function call in module DIDIDUZE at address 1234:";
  // The length test comes first, so the loop below looks at exactly the four characters after the
  // colon.
  if (line.size() != fixed.size() + 4 || line.compare(0, fixed.size(), fixed) != 0) return false;
  for (size_t i = fixed.size(); i < line.size(); ++i) {
    const char digit = line[i];
    // Lower-case hex digits are refused, so a change in the case of the printed position makes the
    // report tests fail.
    if (!((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'))) return false;
  }
  return true;
}

// Fixture for whole runs. A test sets up the display and machine, passes a body to run, and then
// inspects the machine as the run left it.
class Program : public ConsoleRun {
 protected:
  // A display without a palette, in 80-column colour text mode.
  void use_cga(uint8_t columns = 80) {
    // found_display supplies the adapter's defaults, and the two mode fields are then overwritten
    // together, so that the mode number and width agree: 1 goes with 40 columns, 3 with 80.
    console::DisplayFound found = found_display(Adapter::Cga, DisplayClass::NoPalette);
    found.mode.native = columns == 40 ? 1 : 3;
    found.mode.columns = columns;
    use(found);
  }
};

// The body changes everything that the end must undo: palette entry 0, the cursor's shape and
// visibility, and the shown page. The checks after the run separate what is put back from what
// must stay, namely the text and its colours.
TEST_F(Program, NormalEndRestoresTheDisplayAndKeepsTheScreen) {
  console::DisplayFound found;
  found.cursor_start = 6;
  found.cursor_stop = 7;
  found.page = 0;
  use(found);
  // A key waiting before the run. The body reads no keys, so it must still be queued afterwards.
  machine.keys.push_back({'k', 0x25});
  ASSERT_EQ(0, run([this] {
              EXPECT_FALSE(machine.break_flag) << "break checking off for the run";
              EXPECT_TRUE(machine.handlers_taken);
              console::clear_screen();
              console::set_palette(0, 1);
              // Shape 0 to 3 differs from the 6 to 7 found at start-up, so the shape checks below
              // can tell a restored cursor from an untouched one.
              console::move_cursor(23, 28, 1, 0, 3);
              console::set_colours(15, 0);
              // The second clear repaints the cells in colours 15 on 0 and homes the cursor, which
              // is why the five lines land on rows 1 to 5.
              console::clear_screen();
              for (int i = 1; i <= 5; ++i) console::print_line(view("line " + std::to_string(i)));
              machine.show_page(2);  // as if something else had shown another page
            }));
  EXPECT_TRUE(machine.stdout_text.empty());
  // The width did not change, so the end must not set the mode, as that could wipe the text that
  // has to stay.
  EXPECT_EQ(0, count_calls("set_mode"));
  EXPECT_EQ("line 5", machine.row_text(5).substr(0, 6));
  // 0x0F is foreground 15 on background 0, the colours of the second clear.
  for (const console::Cell& cell : cells()) ASSERT_EQ(0x0F, cell.attribute);
  // Entry 0 is back at 0 although the body set it to 1.
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}),
            palette());
  // The machine counts rows and columns from 0. Five line ends from row 1 lead to row 6, which is
  // 5 here.
  EXPECT_EQ(5, machine.screen().cursor().row);
  EXPECT_EQ(0, machine.screen().cursor().column);
  EXPECT_TRUE(machine.screen().cursor().visible);
  EXPECT_EQ(6, machine.screen().cursor().start) << "the shape found at start-up";
  EXPECT_EQ(7, machine.screen().cursor().stop);
  EXPECT_EQ(0, machine.page());
  EXPECT_TRUE(machine.break_flag);
  EXPECT_FALSE(machine.handlers_taken);
  EXPECT_EQ(1U, machine.keys.size()) << "keys typed ahead stay for the system";
  EXPECT_EQ(0, machine.discards);
}

TEST_F(Program, EndGivesBackThePaletteFoundWhereTheMachineCouldReadIt) {
  // Sixteen palette entries followed by the border colour. Entries 1 and 7 hold 9 and 42 where the
  // default palette has 1 and 7, so an end that wrote the defaults would be noticed.
  const std::vector<uint8_t> found = {0, 9, 2, 3, 4, 5, 20, 42, 56, 57, 58, 59, 60, 61, 62, 63, 5};
  machine.found_palette = found;
  ASSERT_EQ(0, run([] {
              console::clear_screen();
              console::set_palette(0, 1);
              console::print_line("the reveal");
            }));
  EXPECT_EQ(std::vector<uint8_t>(found.begin(), found.begin() + 16), palette());
  // The seventeenth value comes back as the border.
  EXPECT_EQ(5, machine.screen().border());
  EXPECT_EQ("give_back_found_palette", machine.calls.back().name)
      << "instead of the defaults, and after them at the first screen operation";
  // The count spans the whole run, so an extra write of the defaults at the end would raise it.
  EXPECT_EQ(1, count_calls("set_palette"));
}

// The cursor as found at start-up, and the shape it must have after the run.
struct FoundCursor {
  const char* name;
  bool monochrome, hidden;
  uint8_t start, stop;
  uint8_t restored_start, restored_stop;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const FoundCursor& c, std::ostream* out) { *out << c.name; }

class CursorShapeTest : public Program, public ::testing::WithParamInterface<FoundCursor> {};

TEST_P(CursorShapeTest, EndLeavesAVisibleCursor) {
  const FoundCursor& c = GetParam();
  // The monochrome case needs a display of its own, because the shape given to a hidden cursor
  // depends on it: 12 to 12 there, 7 to 7 on the default display.
  console::DisplayFound found =
      c.monochrome ? found_display(Adapter::Monochrome, DisplayClass::NoPalette, true)
                   : console::DisplayFound{};
  found.cursor_hidden = c.hidden;
  found.cursor_start = c.start;
  found.cursor_stop = c.stop;
  use(found);
  // One screen operation is enough to make the end restore the cursor. With an empty body the
  // display would be left alone.
  ASSERT_EQ(0, run([] { console::clear_screen(); }));
  EXPECT_TRUE(machine.screen().cursor().visible);
  EXPECT_EQ(c.restored_start, machine.screen().cursor().start);
  EXPECT_EQ(c.restored_stop, machine.screen().cursor().stop);
}

// A visible cursor with a sound shape keeps it, 4 to 7. A hidden one comes back as a single line,
// so 4 to 7 becomes 7 to 7 and the monochrome 11 to 12 becomes 12 to 12. A start of 40 lies beyond
// the stop of 7, so that shape is replaced by 7 to 7 as well.
INSTANTIATE_TEST_SUITE_P(Cases, CursorShapeTest,
                         ::testing::Values(FoundCursor{"Shown", false, false, 4, 7, 4, 7},
                                           FoundCursor{"Hidden", false, true, 4, 7, 7, 7},
                                           FoundCursor{"HiddenMonochrome", true, true, 11, 12, 12,
                                                       12},
                                           FoundCursor{"Malformed", false, false, 40, 7, 7, 7}),
                         CaseName());

// The body changes the width from 40 to 80, so the end has to set the mode again. That costs the
// text: unlike the normal end at an unchanged width, this one leaves a blank screen with the
// cursor at the top left.
TEST_F(Program, EndPutsBackAFortyColumnStart) {
  console::DisplayFound found;
  found.mode = {1, true, true, 40, 25};
  use(found);
  ASSERT_EQ(0, run([] {
              console::clear_screen();
              console::set_width(80);
              console::print_line("the reveal");
            }));
  EXPECT_EQ(40, machine.mode().columns);
  // The palette has to be written last, since setting a mode can reload the palette registers and
  // undo an earlier write.
  EXPECT_EQ(1, machine.calls.back().name == "set_palette" ? 1 : 0) << "palette after the mode";
  EXPECT_EQ(std::string(40, ' '), machine.row_text(1));
  EXPECT_EQ(0, machine.screen().cursor().row);
  EXPECT_EQ(0, machine.screen().cursor().column);
}

TEST_F(Program, EndWithoutAScreenOperationLeavesTheDisplayAlone) {
  // Gives the screen a cursor shape before the run starts, so that the check for 3 below shows
  // that nothing reshaped it.
  machine.left_behind().shape_cursor(3, 7, true);
  ASSERT_EQ(0, run([] {}));
  // Neither start-up nor the end may touch the display by itself; the first screen operation is
  // what brings it into use. Break checking and the handlers are still put back.
  EXPECT_TRUE(machine.calls.empty());
  EXPECT_EQ(3, machine.screen().cursor().start);
  EXPECT_TRUE(machine.break_flag);
  EXPECT_FALSE(machine.handlers_taken);
}

// What the error report's key wait found when it began.
struct AtTheWait {
  // Set at the first poll that is recorded, so that later polls cannot overwrite the snapshot.
  bool seen = false;
  // Starts as the opposite of the expected value, so the check cannot pass on a snapshot that was
  // not taken.
  bool cursor_visible = true;
  std::vector<std::string> waits;
  int discards = 0;
  size_t keys = 0;
  std::string row4;
};

// Follows an error on the screen from the failing call to the end: the report, the prompt, the
// wait for a fresh key and the cursor left below the prompt.
TEST_F(Program, ErrorScreenOnADisplayWithoutPalette) {
  use_cga();
  machine.keys.push_back({'a', 0x1E});  // typed before the prompt: discarded
  AtTheWait wait;
  machine.on_poll = [&](support::MemoryMachine& m, int) {
    // Polls outside the first key wait are ignored, so the snapshot shows the state in which that
    // wait began.
    if (m.key_waits != 1 || wait.seen) return;
    // Taken before the new key is queued; otherwise the key count would be 1 and not 0.
    wait = {true, m.screen().cursor().visible, m.waits, m.discards, m.keys.size(), m.row_text(4)};
    // This key ends the wait. The one queued before the run cannot do so, as it has been discarded
    // by then.
    m.keys.push_back({'b', 0x30});
  };
  bool returned = false;
  ASSERT_EQ(0, run([&] {
              console::set_colours(14, 1);
              console::clear_screen();
              console::set_colours(2, 0);  // the report keeps the colours of the cells
              // The display has no palette, so this call fails with error 5 and control does not
              // come back to the body.
              console::set_palette(0, 1);
              returned = true;
            }));
  // The run still returns 0, so this flag is what shows that the body was cut short.
  EXPECT_FALSE(returned);
  // The clear homed the cursor to row 1, and the report begins with a line end. Row 1 therefore
  // stays blank, the report is on row 2, and the prompt follows on row 4 after another blank row.
  EXPECT_EQ(std::string(80, ' '), machine.row_text(1));
  const std::string row2 = machine.row_text(2);
  EXPECT_TRUE(is_report_line(row2.substr(0, 61))) << row2;
  EXPECT_EQ(std::string(19, ' '), row2.substr(61));
  EXPECT_EQ(std::string(80, ' '), machine.row_text(3));
  EXPECT_EQ("Hit any key to return to system" + std::string(49, ' '), machine.row_text(4));
  // 0x1E is 14 on 1, the colours of the clear. Colours 2 on 0 were set later, but the report does
  // not use them.
  EXPECT_EQ(0x1E, machine.screen().cell(1, 0).attribute);
  EXPECT_EQ(0x1E, machine.screen().cell(3, 0).attribute);

  ASSERT_TRUE(wait.seen);
  EXPECT_FALSE(wait.cursor_visible);
  // The prompt is shown, then a short pause, then the wait.
  EXPECT_EQ((std::vector<std::string>{"present", "pause 30", "wait_key"}), wait.waits);
  EXPECT_EQ(1, wait.discards);
  EXPECT_EQ(0U, wait.keys) << "keys typed ahead do not end the wait";
  // The prompt was already complete when the wait began, and it is still there after the end.
  EXPECT_EQ(machine.row_text(4), wait.row4);
  EXPECT_EQ(1, machine.key_waits);
  EXPECT_EQ(0, machine.unpresented_waits);

  // Row 4 counted from 0 is the fifth row, just below the prompt.
  EXPECT_EQ(4, machine.screen().cursor().row);
  EXPECT_EQ(0, machine.screen().cursor().column);
  EXPECT_TRUE(machine.screen().cursor().visible);
  EXPECT_TRUE(machine.stdout_text.empty());
}

TEST_F(Program, ErrorReportGoesToRedirectedOutputWithoutPrompt) {
  use_cga();
  machine.stdout_redirected = true;
  support::ScreenImage cleared;
  ASSERT_EQ(0, run([&] {
              console::clear_screen();
              // Copies the screen just before the failing call, to prove later that the report
              // wrote nothing on it.
              cleared = machine.image();
              console::set_palette(0, 1);
            }));
  const std::string& out = machine.stdout_text;
  // Two characters of line end, 61 of report and two of line end make 65.
  ASSERT_EQ(65U, out.size()) << out;
  EXPECT_EQ("\r\n", out.substr(0, 2));
  EXPECT_TRUE(is_report_line(out.substr(2, 61))) << out;
  EXPECT_EQ("\r\n", out.substr(63));
  EXPECT_EQ(0, machine.key_waits);
  // The screen as the error left it is shown before the report goes out.
  EXPECT_EQ((std::vector<std::string>{"present", "exit"}), machine.waits);
  EXPECT_EQ(0, machine.discards);
  cleared.cursor_visible = true;  // the end shows the cursor
  // differences returns a description of what differs, so an empty text means that the images are
  // equal.
  EXPECT_EQ("", support::differences(cleared, machine.image()));
}

TEST_F(Program, ErrorReportWithRedirectedInputHasNoPrompt) {
  use_cga();
  // Input that comes from given bytes cannot answer a prompt. The report still goes to the screen,
  // but without the prompt and the key wait.
  machine.stdin_bytes = "xy";
  ASSERT_EQ(0, run([] {
              console::clear_screen();
              console::set_palette(0, 1);
            }));
  EXPECT_TRUE(is_report_line(machine.row_text(2).substr(0, 61)));
  EXPECT_EQ(std::string(80, ' '), machine.row_text(4));
  EXPECT_EQ(0, machine.key_waits);
}

TEST_F(Program, ReportWrapsAtTheRightEdge) {
  use_cga(40);
  machine.stdin_bytes = "";
  ASSERT_EQ(0, run([] {
              console::clear_screen();
              console::set_palette(0, 1);
            }));
  // With 40 columns the 61 characters split into 40 on row 2 and 21 on row 3. Joined again they
  // must form the same report.
  const std::string line = machine.row_text(2) + machine.row_text(3).substr(0, 21);
  EXPECT_TRUE(is_report_line(line)) << line;
}

// The first line end scrolls the screen and the report is written on row 25; the second scrolls
// again and moves it up to row 24. Row 25 takes part here, whereas ordinary text output scrolls
// rows 1 to 24 and leaves it in place.
TEST_F(Program, ReportOnTheLastRowScrollsTheWholeScreen) {
  use_cga();
  machine.stdin_bytes = "";
  mark_rows(0x4E);
  ASSERT_EQ(0, run([] {
              console::move_cursor(25, 1);
              console::set_palette(0, 1);
            }));
  // The rows were marked A to Y from the top, so C on row 1 means a shift by two. Y, once on row
  // 25, is now on row 23.
  EXPECT_EQ('C', machine.row_text(1)[0]) << "two line feeds on the last row";
  EXPECT_EQ('Y', machine.row_text(23)[0]);
  EXPECT_TRUE(is_report_line(machine.row_text(24).substr(0, 61)));
  EXPECT_EQ(std::string(80, ' '), machine.row_text(25));
  EXPECT_EQ(0x4E, machine.screen().cell(24, 0).attribute)
      << "the new row takes the cursor cell's colours";
  EXPECT_EQ(2, count_calls("scroll_up"));
}

// The position printed for a run whose two palette calls take these colours
// (64 fails on a Colour64 display).
std::string failing_position(ConsoleRun& fixture, int32_t first_colour, int32_t second_colour) {
  // The position is cut out at a fixed offset below, so the output has to start empty for every
  // call of this helper.
  fixture.use({});
  fixture.machine.stdout_redirected = true;
  // The two palette calls must stay separate statements, because the test compares the positions
  // reported for two different call sites.
  fixture.run([=] {
    console::set_palette(0, first_colour);
    console::set_palette(0, second_colour);
  });
  // Skips the two characters of the leading line end and the 57 fixed ones, up to and including
  // the colon, which leaves the four hex digits.
  return fixture.machine.stdout_text.substr(2 + 57, 4);
}

// With 64 first, the first call fails and the second is not reached, so the second colour makes no
// difference. With 1 first, the failure moves to the second call and must report another position.
TEST_F(Program, EachCallSiteKeepsItsOwnLocation) {
  const std::string first = failing_position(*this, 64, 1);
  const std::string again = failing_position(*this, 64, 64);
  const std::string second = failing_position(*this, 1, 64);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, second);
}

TEST_F(Program, NumberWithoutAMessageIsAnUnprintableError) {
  machine.stdout_redirected = true;
  // Calls the report directly, as error 7 has no message. Both halves of the address are printed
  // as four hex digits, so 0x0042 keeps its leading zeros.
  ASSERT_EQ(0, run([] { console::report_run_time_error({7, 0xBEEF, 0x0042}); }));
  EXPECT_EQ("\r\nUnprintable error in module DIDIDUZE at address BEEF:0042\r\n",
            machine.stdout_text);
}

TEST(ErrorMessage, OnlyFiveHasAMessage) {
  EXPECT_STREQ("Illegal function call", console::error_message(5));
  // Samples the neighbour below 5 and both ends of the byte range.
  for (int number : {0, 1, 4, 6, 255}) {
    EXPECT_STREQ("Unprintable error", console::error_message(static_cast<uint8_t>(number)));
  }
}

// A system version, and what a run on it must return and print.
struct VersionCase {
  const char* name;
  uint8_t major, minor;
  // The value returned by run: -1 for version 1, and 0 both for the other refusals and for a run
  // that is carried out.
  int status;
  bool refused;
  const char* output;
};
void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class VersionTest : public Program, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, RefusesSystemsBefore210) {
  const VersionCase& c = GetParam();
  machine.system_version = {c.major, c.minor};
  machine.stdout_redirected = true;
  bool ran = false;
  EXPECT_EQ(c.status, run([&] { ran = true; }));
  EXPECT_EQ(!c.refused, ran);
  // The right side is a std::string, so this compares the characters and not the pointer.
  EXPECT_EQ(c.output, machine.stdout_text);
  // The body makes no screen operation, so no display call is expected whether the version is
  // accepted or refused.
  EXPECT_TRUE(machine.calls.empty());
  EXPECT_TRUE(machine.break_flag);
  EXPECT_FALSE(machine.handlers_taken);
}

// The minor number counts as a whole number, so 2.9 is older than 2.10. The major number decides
// first, which lets 3.0 through although its minor number is below 10. Version 1 is refused
// without a message.
INSTANTIATE_TEST_SUITE_P(Cases, VersionTest,
                         ::testing::Values(VersionCase{"Version1", 1, 99, -1, true, ""},
                                           VersionCase{"Version2", 2, 0, 0, true,
                                                       "\r\nRequires DOS 2.10 or later\r\n"},
                                           VersionCase{"Version209", 2, 9, 0, true,
                                                       "\r\nRequires DOS 2.10 or later\r\n"},
                                           VersionCase{"Version210", 2, 10, 0, false, ""},
                                           VersionCase{"Version3", 3, 0, 0, false, ""}),
                         CaseName());

TEST_F(Program, VersionRefusalOnTheScreenLandsAtTheSystemCursor) {
  console::DisplayFound found;
  // Counted from 0, so this is the third row. The leading line end of the message moves to the
  // fourth and back to its first column.
  found.cursor_row = 2;
  found.cursor_column = 5;
  use(found);
  machine.system_version = {2, 0};
  // Colours the row where the message will land, to show that the text takes over the colours
  // already there.
  machine.left_behind().fill_rows(3, 3, 0x1E);
  bool ran = false;
  ASSERT_EQ(0, run([&] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ("Requires DOS 2.10 or later" + std::string(54, ' '), machine.row_text(4));
  EXPECT_EQ(0x1E, machine.screen().cell(3, 0).attribute);
  EXPECT_EQ(4, machine.screen().cursor().row);
  EXPECT_EQ(0, machine.screen().cursor().column);
  EXPECT_EQ(0, count_calls("set_palette"));
}

}  // namespace
}  // namespace screen_test
