// Where text lands: wrapping, line ends, scrolling, control codes and the
// cursor, each run as a program on the in-memory machine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/display.hpp"
#include "console/state.hpp"
#include "console/text_output.hpp"
#include "tests/console/console_run.hpp"

namespace screen_test {
namespace {

using console::omitted;
using console::state;

// The tests share the ConsoleRun set-up. Rows 1 to 24 form the scrolling window and row 25 stands
// apart.
class TextOutput : public ConsoleRun {};

// A text printed after `start_column - 1` dashes on row 1 (81: the row is full
// and a wrap is pending).
struct Placement {
  const char* name;
  int start_column;
  int length;
  bool line;  // print_line, else print_text
  // Rows and columns counted from 1 for the first and last character. They are 0 for an empty
  // text, where they are not read.
  int first_row, first_column, last_row, last_column;
  int cursor_row, cursor_column;  // the console's cursor after; 81 = wrap pending
};
void PrintTo(const Placement& c, std::ostream* out) { *out << c.name; }

class PlacementTest : public TextOutput, public ::testing::WithParamInterface<Placement> {};

// Prints the dashes and then the text in one run, and checks three things: the number of
// characters on the screen, where the first and last one landed, and where the cursor stopped.
TEST_P(PlacementTest, LandsWhereTheWrapRulesSay) {
  const Placement& c = GetParam();
  const std::string text = letters(c.length);
  ASSERT_EQ(0, run([&] {
              // For a start column of 81 this is 80 dashes, which fill row 1 and leave the wrap
              // pending.
              console::print_text(view(std::string(c.start_column - 1, '-')));
              if (c.line) {
                console::print_line(view(text));
              } else {
                console::print_text(view(text));
              }
            }));
  int written = 0;
  for (int row = 1; row <= 25; ++row) {
    // Counts everything that is neither blank nor dash, so the text must contain neither for the
    // total to match its length.
    for (char code : machine.row_text(row)) written += code != ' ' && code != '-';
  }
  EXPECT_EQ(c.length, written) << "no character written twice or lost";
  // front and back have no defined result on an empty string.
  if (c.length > 0) {
    EXPECT_EQ(text.front(), machine.row_text(c.first_row)[c.first_column - 1]);
    EXPECT_EQ(text.back(), machine.row_text(c.last_row)[c.last_column - 1]);
  }
  EXPECT_EQ(c.cursor_row, state.cursor.row);
  EXPECT_EQ(c.cursor_column, state.cursor.column);
}

// A text fits if start column + length - 1 is at most 80: 23 + 58 - 1 is 80 and stays on row 1,
// while 54 + 45 - 1 is 98 and moves to row 2 as a whole. A text longer than a row also moves down
// first unless it starts in column 1, then flows on: 100 characters fill row 2 and put 20 on row
// 3. A line end takes up a pending wrap, so a full row advances once and not twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(Placement{"LineFilledToTheEdgeEndsOnce", 23, 58, true, 1, 23, 1, 80, 2, 1},
                      Placement{"LineThatDoesNotFitStartsBelow", 54, 45, true, 2, 1, 2, 45, 3, 1},
                      Placement{"TextThatDoesNotFitStartsBelow", 74, 16, false, 2, 1, 2, 16, 2, 17},
                      Placement{"LastColumnLeavesWrapPending", 80, 1, false, 1, 80, 1, 80, 1, 81},
                      Placement{"TwoAtLastColumnStartBelow", 80, 2, false, 2, 1, 2, 2, 2, 3},
                      Placement{"LongTextFromColumnOneFlowsOn", 1, 100, false, 1, 1, 2, 20, 2, 21},
                      Placement{"LongTextEndsTheLineFirst", 5, 100, false, 2, 1, 3, 20, 3, 21},
                      Placement{"FullRowThenLineEndAdvancesOnce", 1, 80, true, 1, 1, 1, 80, 2, 1},
                      Placement{"EmptyLineAfterFullRowAdvancesOnce", 81, 0, true, 0, 0, 0, 0, 2, 1},
                      Placement{"EmptyLineMovesDown", 7, 0, true, 0, 0, 0, 0, 2, 1},
                      Placement{"EmptyTextKeepsWrapPending", 81, 0, false, 0, 0, 0, 0, 1, 81},
                      Placement{"TextAfterPendingWrapStartsBelow", 81, 5, false, 2, 1, 2, 5, 2, 6}),
    CaseName());

// From column 74, 16 characters would reach column 89, so they start on row 2 and end in column
// 16. The next 45 run from 17 to 61 and fit, so no second wrap may follow.
TEST_F(TextOutput, TextThatFitsAfterAWrappedOneStaysOnItsRow) {
  ASSERT_EQ(0, run([] {
              console::move_cursor(1, 74);
              console::print_text(view(std::string(16, 'a')));
              console::print_text(view(std::string(45, 'b')));
            }));
  EXPECT_EQ(std::string(16, 'a') + std::string(45, 'b') + std::string(19, ' '),
            machine.row_text(2));
  EXPECT_EQ(2, state.cursor.row);
  EXPECT_EQ(62, state.cursor.column);
}

TEST_F(TextOutput, PendingWrapShowsTheCursorOnTheLastColumn) {
  ASSERT_EQ(0, run([this] {
              console::move_cursor(3, 79, 1);
              // Fills columns 79 and 80. The console's own cursor then stands at 81, which has no
              // place on the screen, so the display shows it on the last column: 79 counted from
              // 0.
              console::print_text("ab");
              EXPECT_EQ(2, machine.screen().cursor().row);
              EXPECT_EQ(79, machine.screen().cursor().column);
              EXPECT_TRUE(machine.screen().cursor().visible);
            }));
}

TEST_F(TextOutput, LineEndOnWindowBottomScrollsTheWindowOnly) {
  // Marks the rows A to Y, so the letter in column 1 tells which row a line came from.
  mark_rows();
  ASSERT_EQ(0, run([] {
              console::set_colours(14, 1);
              console::move_cursor(24, 80);
              console::print_text("x");  // wrap pending on row 24
              console::print_text("y");  // scrolls first, then lands at row 24, column 1
            }));
  EXPECT_EQ('B', machine.row_text(1)[0]);
  // X was the mark of row 24. It moved up together with the x written in column 80.
  EXPECT_EQ('X', machine.row_text(23)[0]);
  EXPECT_EQ('x', machine.row_text(23)[79]);
  EXPECT_EQ("y" + std::string(79, ' '), machine.row_text(24));
  // 0x1E is 14 on 1, set before the scroll.
  EXPECT_EQ(0x1E, machine.screen().cell(23, 79).attribute)
      << "the new row takes the current colours";
  EXPECT_EQ('Y', machine.row_text(25)[0]) << "row 25 never scrolls";
  EXPECT_EQ(console::default_attribute, machine.screen().cell(24, 0).attribute);
  EXPECT_EQ(24, state.cursor.row);
  EXPECT_EQ(2, state.cursor.column);
  // The pending wrap causes the one scroll. The x by itself must not cause one.
  ASSERT_EQ(1, count_calls("scroll_up"));
}

// A line end on row 25 has no row below to go to. The window above scrolls by one, the cursor goes
// to its bottom row 24, and the z stays where it was printed.
TEST_F(TextOutput, LineEndOnLastRowScrollsTheWindowAndGoesToItsBottom) {
  mark_rows();
  ASSERT_EQ(0, run([] {
              console::move_cursor(25, 1);
              console::print_line("z");
            }));
  EXPECT_EQ('z', machine.row_text(25)[0]);
  EXPECT_EQ('B', machine.row_text(1)[0]);
  EXPECT_EQ(std::string(80, ' '), machine.row_text(24));
  EXPECT_EQ(24, state.cursor.row);
  EXPECT_EQ(1, state.cursor.column);
}

TEST_F(TextOutput, ClearScreenBlanksEveryRowInTheCurrentColoursAndKeepsVisibility) {
  mark_rows();
  ASSERT_EQ(0, run([] {
              console::move_cursor(5, 80, 1);
              // Written in column 80, so a wrap is pending when the screen is cleared.
              console::print_text("a");
              console::set_colours(15, 1);
              console::clear_screen();
            }));
  // All 25 rows are covered, including row 25, which scrolling leaves alone. 0x1F is 15 on 1.
  for (const console::Cell& cell : cells()) {
    ASSERT_EQ(' ', cell.code);
    ASSERT_EQ(0x1F, cell.attribute);
  }
  EXPECT_EQ(1, state.cursor.row);
  EXPECT_EQ(1, state.cursor.column) << "a pending wrap ends";
  EXPECT_TRUE(state.cursor.visible);
}

// A positive number has a blank in front and one behind, and both count when the fit is tested. 12
// takes four characters, and from column 78 that would reach 81, so it moves to row 2. 5 takes
// three and ends exactly on column 80, which leaves a wrap pending.
TEST_F(TextOutput, PrintNumberIsPlacedWithItsTrailingBlank) {
  ASSERT_EQ(0, run([] {
              console::move_cursor(1, 78);
              console::print_number(console::single_from_int(12));  // 4 characters: next row
              console::move_cursor(3, 78);
              console::print_number(console::single_from_int(5));  // 3 characters: fits exactly
            }));
  EXPECT_EQ(" 12 " + std::string(76, ' '), machine.row_text(2));
  EXPECT_EQ(std::string(77, ' ') + " 5 ", machine.row_text(3));
  EXPECT_EQ(3, state.cursor.row);
  EXPECT_EQ(81, state.cursor.column);
}

TEST_F(TextOutput, TextThatFitsGoesOutAsOneRunOfCells) {
  ASSERT_EQ(0, run([this] {
              console::move_cursor(2, 71);
              // Remembers how many calls were made so far, so the count below leaves out those of
              // move_cursor.
              const size_t before = machine.calls.size();
              console::print_text("0123456789");  // ends exactly on column 80
              EXPECT_EQ(1, count_calls("write_cells", before));
              EXPECT_EQ(10, machine.calls.back().c);

              const size_t with_code = machine.calls.size();
              // The previous text ended on column 80, so this one starts on row 3. Backspace is
              // drawn as a glyph and takes a cell like the letters, which makes four writes.
              console::print_text("ab\bc");  // a code below 32: character by character
              EXPECT_EQ(4, count_calls("write_cells", with_code));
            }));
  EXPECT_EQ("0123456789", machine.row_text(2).substr(70));
  EXPECT_EQ("ab\bc", machine.row_text(3).substr(0, 4));
}

// The same cells and cursor whether a text goes out in one run or through
// put_char one character at a time.
TEST_F(TextOutput, OneRunWriteEqualsCharacterByCharacter) {
  // From 1 and 40 the ten characters fit easily, from 71 they end exactly on column 80, and from
  // 75 they have to move to the next row.
  for (int column : {1, 40, 71, 75}) {
    const std::string text = letters(10);
    use({});
    ASSERT_EQ(0, run([&] {
                console::move_cursor(4, column);
                console::print_text(view(text));
              }));
    const support::ScreenImage one_run = machine.image();
    // Copied, because the second run changes the same global state.
    const console::CursorState after_one_run = state.cursor;

    use({});
    ASSERT_EQ(0, run([&] {
                console::move_cursor(4, column);
                // put_char places one character at a time and cannot know how long the text is.
                // The fit test that print_text makes itself has to come first here; without it,
                // column 75 would leave six characters on row 4 and four on row 5.
                console::wrap_before(static_cast<uint32_t>(text.size()));
                for (char code : text) console::put_char(static_cast<uint8_t>(code));
                console::move_cursor();  // lets the display cursor follow
              }));
    EXPECT_EQ("", support::differences(one_run, machine.image())) << "column " << column;
    EXPECT_EQ(after_one_run.row, state.cursor.row);
    EXPECT_EQ(after_one_run.column, state.cursor.column);
  }
}

// One control code from a cursor position; 81 is reached by writing a
// character in column 80.
struct ControlCase {
  const char* name;
  uint8_t code;
  // The position before the code is sent, followed by the one expected after it.
  int row, column;
  int cursor_row, cursor_column;
  int cells_written;
};
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlCodeTest : public TextOutput, public ::testing::WithParamInterface<ControlCase> {};

// Sends one code from a known position and checks the cursor, the cells written, the scrolls and
// the bell.
TEST_P(ControlCodeTest, MovesTheCursorAsTheTableSays) {
  const ControlCase& c = GetParam();
  mark_rows();
  size_t before = 0;
  ASSERT_EQ(0, run([&] {
              // move_cursor refuses column 81, so a pending wrap can be reached only by writing a
              // character in column 80.
              console::move_cursor(c.row, c.column > 80 ? 80 : c.column);
              if (c.column > 80) console::put_char('#');
              // Taken after the # is written, so its write does not count towards the code under
              // test.
              before = machine.calls.size();
              console::put_char(c.code);
            }));
  EXPECT_EQ(c.cursor_row, state.cursor.row);
  EXPECT_EQ(c.cursor_column, state.cursor.column);
  EXPECT_EQ(c.cells_written, count_calls("write_cells", before));
  // None of the cases starts where a line end would have to scroll, so any scroll here is an
  // error.
  EXPECT_EQ(0, count_calls("scroll_up", before));
  EXPECT_EQ(c.code == 7 ? 1 : 0, machine.beeps);
}

// Tab stops are eight columns apart, and a tab writes cells up to the next one: from 1 to 9 that
// is eight cells, and from 75 to the edge six. From a pending wrap the tab first moves to the next
// row and then starts at column 1. The cursor codes write nothing. They stop at the top and bottom
// of the window, and on row 25 they do not leave the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlCodeTest,
    ::testing::Values(ControlCase{"BellStays", 7, 3, 10, 3, 10, 0},
                      ControlCase{"BackspaceIsAGlyph", 8, 3, 10, 3, 11, 1},
                      ControlCase{"TabFromColumnOne", 9, 3, 1, 3, 9, 8},
                      ControlCase{"TabFromAStopGoesToTheNext", 9, 3, 9, 3, 17, 8},
                      ControlCase{"TabToTheEdgeLeavesWrapPending", 9, 3, 75, 3, 81, 6},
                      ControlCase{"TabFromPendingWrap", 9, 3, 81, 4, 9, 8},
                      ControlCase{"LineFeedEndsLine", 10, 3, 10, 4, 1, 0},
                      ControlCase{"ReturnEndsLine", 13, 3, 10, 4, 1, 0},
                      ControlCase{"HomeGoesToWindowTop", 11, 5, 10, 1, 1, 0},
                      ControlCase{"RightMovesOne", 28, 3, 10, 3, 11, 0},
                      ControlCase{"RightFromEdgeGoesToNextRow", 28, 3, 80, 4, 1, 0},
                      ControlCase{"RightFromPendingWrapGoesToNextRow", 28, 3, 81, 4, 1, 0},
                      ControlCase{"RightStaysOnWindowBottom", 28, 24, 80, 24, 80, 0},
                      ControlCase{"RightStaysOnLastRow", 28, 25, 80, 25, 80, 0},
                      ControlCase{"LeftMovesOne", 29, 3, 10, 3, 9, 0},
                      ControlCase{"LeftFromColumnOneGoesUp", 29, 3, 1, 2, 80, 0},
                      ControlCase{"LeftStaysOnWindowTop", 29, 1, 1, 1, 1, 0},
                      ControlCase{"LeftStaysOnLastRow", 29, 25, 1, 25, 1, 0},
                      ControlCase{"UpMovesOne", 30, 3, 10, 2, 10, 0},
                      ControlCase{"UpStaysOnWindowTop", 30, 1, 10, 1, 10, 0},
                      ControlCase{"UpStaysOnLastRow", 30, 25, 10, 25, 10, 0},
                      ControlCase{"DownMovesOne", 31, 3, 10, 4, 10, 0},
                      ControlCase{"DownStaysOnWindowBottom", 31, 24, 10, 24, 10, 0},
                      ControlCase{"DownStaysOnLastRow", 31, 25, 10, 25, 10, 0}),
    CaseName());

TEST_F(TextOutput, FormFeedClearsWindowAndLastRow) {
  mark_rows();
  ASSERT_EQ(0, run([] {
              console::set_colours(15, 1);
              // Starts from row 25 to show that the clear does not depend on where the cursor is,
              // and that it homes the cursor from outside the window too.
              console::move_cursor(25, 10);
              console::put_char(12);
            }));
  for (const console::Cell& cell : cells()) {
    ASSERT_EQ(' ', cell.code);
    ASSERT_EQ(0x1F, cell.attribute);
  }
  EXPECT_EQ(1, state.cursor.row);
  EXPECT_EQ(1, state.cursor.column);
}

// move_cursor's arguments, and whether they are accepted.
struct CursorArguments {
  const char* name;
  // In the order of move_cursor's parameters. The value omitted stands for an argument that is not
  // given.
  int16_t row, column, visible, start, stop;
  bool accepted;
};
void PrintTo(const CursorArguments& c, std::ostream* out) { *out << c.name; }

class MoveCursorTest : public TextOutput, public ::testing::WithParamInterface<CursorArguments> {};

// A refused call ends the run with the error report, so the flag behind it stays false and the
// message appears in the output.
TEST_P(MoveCursorTest, AcceptsOrRefusesWithIllegalFunctionCall) {
  const CursorArguments& c = GetParam();
  // Sends the report to the captured text and avoids the prompt, which would wait for a key.
  machine.stdout_redirected = true;
  bool returned = false;
  ASSERT_EQ(0, run([&] {
              // A known position, so the checks below can tell that a refused move left the row
              // and column alone.
              console::move_cursor(2, 3);
              console::move_cursor(c.row, c.column, c.visible, c.start, c.stop);
              returned = true;
            }));
  EXPECT_EQ(c.accepted, returned);
  EXPECT_EQ(!c.accepted, machine.stdout_text.find("Illegal function call") != std::string::npos);
  if (!c.accepted) {
    EXPECT_EQ(2, state.cursor.row);
    EXPECT_EQ(3, state.cursor.column);
  }
}

// Rows 1 to 25 and columns 1 to 80 are accepted, visibility must be 0 or 1, and the cursor lines
// go from 0 to 31. A stop needs a start. Each limit is tried from both sides or just beyond, and
// 300 and 256 do not fit in a byte, so they must be refused before any narrowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveCursorTest,
    ::testing::Values(
        CursorArguments{"LastRow", 25, 1, omitted, omitted, omitted, true},
        CursorArguments{"WindowBottomLastColumn", 24, 80, omitted, omitted, omitted, true},
        CursorArguments{"NothingGiven", omitted, omitted, omitted, omitted, omitted, true},
        CursorArguments{"ShapeGiven", 1, 1, 1, 0, 31, true},
        CursorArguments{"RowZero", 0, 1, omitted, omitted, omitted, false},
        CursorArguments{"RowBelowScreen", 26, 1, omitted, omitted, omitted, false},
        CursorArguments{"ColumnZero", 1, 0, omitted, omitted, omitted, false},
        CursorArguments{"ColumnPastEdge", 1, 81, omitted, omitted, omitted, false},
        CursorArguments{"VisibleTwo", 1, 1, 2, omitted, omitted, false},
        CursorArguments{"VisibleNegative", 1, 1, -1, omitted, omitted, false},
        CursorArguments{"StartPastScanLines", 1, 1, 0, 32, omitted, false},
        CursorArguments{"StopPastScanLines", 1, 1, 0, 5, 32, false},
        CursorArguments{"StopWithoutStart", 1, 1, 0, omitted, 5, false},
        CursorArguments{"RowNegative", -1, 1, omitted, omitted, omitted, false},
        CursorArguments{"RowPastByte", 300, 1, omitted, omitted, omitted, false},
        CursorArguments{"ColumnPastByte", 1, 256, omitted, omitted, omitted, false}),
    CaseName());

TEST_F(TextOutput, RefusedMoveKeepsVisibilityAndShapeThatPassedTheirTests) {
  machine.stdout_redirected = true;
  ASSERT_EQ(0, run([] {
              console::move_cursor(2, 3);
              // Row 0 is refused, but the visibility and the shape given in the same call have
              // already taken effect. A refused call is therefore not undone as a whole; just the
              // position stays at 2, 3.
              console::move_cursor(0, 1, 1, 4);
            }));
  EXPECT_TRUE(state.cursor.visible);
  EXPECT_EQ(4, state.cursor.shape_start);
  EXPECT_EQ(4, state.cursor.shape_stop) << "start without stop sets both";
  EXPECT_EQ(2, state.cursor.row);
  EXPECT_EQ(3, state.cursor.column);
}

TEST_F(TextOutput, RowWithoutColumnKeepsAPendingWrap) {
  ASSERT_EQ(0, run([] {
              console::print_text(view(std::string(80, '-')));
              // Leaving out the column keeps the 81 of the pending wrap. The move therefore goes
              // to the end of row 3, and the next character lands on row 4.
              console::move_cursor(3);
              EXPECT_EQ(81, state.cursor.column);
              console::print_text("a");
            }));
  EXPECT_EQ('a', machine.row_text(4)[0]);
}

// The display cursor must be in place as soon as move_cursor returns, without waiting for output,
// and must move on with the text. The positions read from the machine are counted from 0, so 23,
// 28 appears as 22, 27.
TEST_F(TextOutput, CursorSwitchedOnShowsAtOnceAndFollowsTheText) {
  ASSERT_EQ(0, run([this] {
              console::move_cursor(23, 28, 1);
              EXPECT_TRUE(machine.screen().cursor().visible);
              EXPECT_EQ(22, machine.screen().cursor().row);
              EXPECT_EQ(27, machine.screen().cursor().column);
              console::print_line("Press any key to continue...");
              EXPECT_TRUE(machine.screen().cursor().visible);
              // The 28 characters from column 28 end at 55 and fit, so the line end leads to row
              // 24, which is 23 here.
              EXPECT_EQ(23, machine.screen().cursor().row);
              EXPECT_EQ(0, machine.screen().cursor().column);
            }));
}

// Clearing and printing do not show the cursor; an argument of 1 to move_cursor does. An argument
// of 0 hides it again.
TEST_F(TextOutput, CursorStaysHiddenUntilSwitchedOn) {
  ASSERT_EQ(0, run([this] {
              console::clear_screen();
              console::print_line("intro");
              EXPECT_FALSE(machine.screen().cursor().visible);
              console::move_cursor(3, 1, 1, 2, 5);
              EXPECT_TRUE(machine.screen().cursor().visible);
              EXPECT_EQ(2, machine.screen().cursor().start);
              EXPECT_EQ(5, machine.screen().cursor().stop);
              console::move_cursor(3, 1, 0);
              EXPECT_FALSE(machine.screen().cursor().visible);
            }));
}

}  // namespace
}  // namespace screen_test
