// Display mode, width, colours and palette, and the display found at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/state.hpp"
#include "console/text_output.hpp"
#include "tests/console/console_run.hpp"

namespace console {
// Names a display class in test listings and messages.
void PrintTo(DisplayClass c, std::ostream* out) {
  // These names also become test name suffixes in FirstPaletteTest, so they must stay plain
  // letters and digits. A value outside the four enumerators falls past the switch and is printed
  // as a number.
  switch (c) {
    case DisplayClass::Colour64:
      *out << "Colour64";
      return;
    case DisplayClass::Colour16:
      *out << "Colour16";
      return;
    case DisplayClass::Mono3:
      *out << "Mono3";
      return;
    case DisplayClass::NoPalette:
      *out << "NoPalette";
      return;
  }
  *out << "DisplayClass " << int{static_cast<uint8_t>(c)};
}
}  // namespace console

namespace screen_test {
namespace {

using console::Adapter;
using console::DisplayClass;
using console::omitted;
using console::state;

// Shared base of the display tests. A refused call still ends the run with status 0, so refused()
// looks for the error message in the captured standard output; tests that ask for it set
// machine.stdout_redirected before the run.
class Display : public ConsoleRun {
 protected:
  static std::vector<uint8_t> defaults(DisplayClass display_class) {
    const uint8_t* entries = console::default_palette(display_class);
    return {entries, entries + 16};
  }
  bool refused() const {
    return machine.stdout_text.find("Illegal function call") != std::string::npos;
  }
};

// A cell stores an attribute, and the palette decides which colour it shows. Image cells hold the
// colours after that lookup: with entry 0 set to 1, a blank in attribute 7 reads as 7 on 1, and as
// 7 on 0 once the entry is back at 0. The "W" is at column 38 because the printed text starts with
// a space at 37.
TEST_F(Display, PaletteChangeRecoloursCellsWithoutRewritingThem) {
  ASSERT_EQ(
      0, run([this] {
        console::clear_screen();
        console::set_palette(0, 1);
        console::set_colours(0, 7);
        console::move_cursor(8, 37);
        console::print_line(" Windows ");
        console::set_colours(15, 0);
        const support::ScreenImage blue = machine.image();
        // Counted right before the call under test, so that the one extra call can be pinned to
        // set_palette and no cell is rewritten.
        const size_t before_black = machine.calls.size();
        console::set_palette(0, 0);
        const support::ScreenImage black = machine.image();

        ASSERT_EQ(machine.calls.size(), before_black + 1) << "nothing but the palette entry";
        EXPECT_EQ("set_palette_entry", machine.calls.back().name);
        EXPECT_EQ((support::SeenCell{' ', 7, 1}), blue.at(1, 1)) << "the blank screen shows blue";
        EXPECT_EQ((support::SeenCell{' ', 7, 1}), blue.at(25, 80));
        EXPECT_EQ((support::SeenCell{'W', 1, 7}), blue.at(8, 38)) << "blue letters on grey";
        EXPECT_EQ((support::SeenCell{' ', 7, 0}), black.at(1, 1));
        EXPECT_EQ((support::SeenCell{'W', 0, 7}), black.at(8, 38));
        EXPECT_EQ(blue.cursor_row, black.cursor_row);
        EXPECT_EQ(blue.cursor_column, black.cursor_column);
      }));
}

// The clear must not bring the default palette back. Background 0 goes through entry 0, which
// holds 1, so each cell has to show 1.
TEST_F(Display, ClearAfterPaletteChangeLeavesTheWholeScreenInTheChangedColour) {
  ASSERT_EQ(0, run([this] {
              console::set_palette(0, 1);
              console::set_colours(15, 0);
              console::clear_screen();
              const support::ScreenImage shown = machine.image();
              for (const support::SeenCell& cell : shown.cells) ASSERT_EQ(1, cell.background);
            }));
}

// `attribute` is the palette entry, 0 to 15. The highest `colour` depends on the class: 63, 15 or
// 2, and none at all for NoPalette. Colour -1 means no change and is accepted even with entry 99,
// but a display without a palette refuses that as well.
struct PaletteCase {
  const char* name;
  DisplayClass display_class;
  int16_t attribute;
  int32_t colour;
  bool accepted;
};
// GoogleTest finds this by argument-dependent lookup; without it, a failure would list the
// struct's raw bytes, pointer included.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

class SetPaletteTest : public Display, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(SetPaletteTest, AcceptsTheClassRange) {
  const PaletteCase& c = GetParam();
  use(found_display(Adapter::Vga, c.display_class));
  machine.stdout_redirected = true;
  std::vector<uint8_t> before;
  ASSERT_EQ(0, run([&] {
              // The first screen operation loads the class defaults. Doing that here keeps it out
              // of the comparison; otherwise set_palette would be the first one and could change
              // all sixteen entries.
              console::clear_screen();
              before = palette();
              console::set_palette(c.attribute, c.colour);
              if (c.accepted) {
                std::vector<uint8_t> expected = before;
                // The -1 test also guards the index: one such case has attribute 99, far outside
                // this 16-entry vector.
                if (c.colour != -1) expected[c.attribute] = static_cast<uint8_t>(c.colour);
                EXPECT_EQ(expected, palette());
              }
            }));
  EXPECT_EQ(!c.accepted, refused());
  if (!c.accepted) {
    // A refusal has to come before the display is touched, so not one entry may have been set.
    EXPECT_EQ(0, count_calls("set_palette_entry"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetPaletteTest,
    ::testing::Values(PaletteCase{"Colour64Highest", DisplayClass::Colour64, 15, 63, true},
                      PaletteCase{"Colour64PastHighest", DisplayClass::Colour64, 0, 64, false},
                      PaletteCase{"AttributePast15", DisplayClass::Colour64, 16, 1, false},
                      PaletteCase{"AttributeNegative", DisplayClass::Colour64, -1, 1, false},
                      PaletteCase{"ColourNegative", DisplayClass::Colour64, 0, -2, false},
                      PaletteCase{"MinusOneChangesNothing", DisplayClass::Colour64, 0, -1, true},
                      PaletteCase{"MinusOneSkipsTheAttributeTest", DisplayClass::Colour64, 99, -1,
                                  true},
                      PaletteCase{"Colour16Highest", DisplayClass::Colour16, 0, 15, true},
                      PaletteCase{"Colour16PastHighest", DisplayClass::Colour16, 0, 16, false},
                      PaletteCase{"Mono3Highest", DisplayClass::Mono3, 0, 2, true},
                      PaletteCase{"Mono3PastHighest", DisplayClass::Mono3, 0, 3, false},
                      PaletteCase{"NoPalette", DisplayClass::NoPalette, 0, 1, false},
                      PaletteCase{"NoPaletteEvenMinusOne", DisplayClass::NoPalette, 0, -1, false}),
    CaseName());

// The low four bits of the foreground go into bits 0 to 3, the low three bits of the background
// into bits 4 to 6, and a foreground of 16 or more sets the blink bit 0x80. So 17 on 1 gives 0x80
// + 0x10 + 0x01 = 0x91, and background 15 counts as 7, giving 0x70.
struct ColourCase {
  const char* name;
  int16_t foreground, background;
  bool ega_monochrome;
  int attribute;  // -1: refused
};
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class SetColoursTest : public Display, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SetColoursTest, GivesTheAttributeOfFollowingOutput) {
  const ColourCase& c = GetParam();
  if (c.ega_monochrome) use(found_display(Adapter::Ega, DisplayClass::Mono3, true));
  machine.stdout_redirected = true;
  ASSERT_EQ(0, run([&] {
              // This start is attribute 0x21. An omitted foreground therefore keeps 1 (0x41 with
              // background 4), and an omitted background keeps 2 (0x24 with foreground 4).
              console::set_colours(1, 2);  // a start that every omitted value shows
              console::set_colours(c.foreground, c.background);
              console::print_text("a");
            }));
  EXPECT_EQ(c.attribute == -1, refused());
  if (c.attribute != -1) {
    EXPECT_EQ(c.attribute, machine.screen().cell(0, 0).attribute);
  } else {
    EXPECT_EQ(0x21, state.display.attribute) << "a refusal changes nothing";
  }
}

// On the EGA monochrome display the background survives in the cases that ask for reverse video:
// background 7 after masking, with a foreground whose low three bits are 0. That is why 24 on 15
// gives 0xF8, while 1 on 7 falls back to 0x01.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetColoursTest,
    ::testing::Values(ColourCase{"BlackOnGrey", 0, 7, false, 0x70},
                      ColourCase{"WhiteOnBlack", 15, 0, false, 0x0F},
                      ColourCase{"BlinkingBlueOnBlue", 17, 1, false, 0x91},
                      ColourCase{"SixteenIsTheFirstToBlink", 16, 0, false, 0x80},
                      ColourCase{"ThirtyOneBlinksInWhite", 31, 0, false, 0x8F},
                      ColourCase{"BrightBackgroundShowsDark", 0, 15, false, 0x70},
                      ColourCase{"ForegroundOmitted", omitted, 4, false, 0x41},
                      ColourCase{"BackgroundOmitted", 4, omitted, false, 0x24},
                      ColourCase{"BothOmitted", omitted, omitted, false, -1},
                      ColourCase{"ForegroundPast31", 32, 0, false, -1},
                      ColourCase{"BackgroundPast15", 0, 16, false, -1},
                      ColourCase{"ForegroundNegative", -1, 0, false, -1},
                      ColourCase{"BackgroundNegative", 0, -1, false, -1},
                      ColourCase{"EgaMonochromeDropsBackground", 7, 1, true, 0x07},
                      ColourCase{"EgaMonochromeKeepsReverseVideo", 0, 7, true, 0x70},
                      ColourCase{"EgaMonochromeKeepsBlinkingReverse", 24, 15, true, 0xF8},
                      ColourCase{"EgaMonochromeNotReverse", 1, 7, true, 0x01}),
    CaseName());

TEST_F(Display, SetColoursLeavesCellsOnTheScreenAlone) {
  ASSERT_EQ(0, run([this] {
              // Printing first gets the work of the first screen operation out of the way, so the
              // call count compared below belongs to set_colours alone.
              console::print_text("a");
              const size_t before = machine.calls.size();
              console::set_colours(1, 2);
              EXPECT_EQ(before, machine.calls.size());
            }));
  EXPECT_EQ(console::default_attribute, machine.screen().cell(0, 0).attribute);
}

// Text mode 0 is already in force here, so asking for it must keep text, colours, palette and
// cursor. The call is made twice to show that a repeat is just as quiet.
TEST_F(Display, TextModeZeroOnAColourTextModeChangesNothing) {
  ASSERT_EQ(0, run([this] {
              console::set_colours(14, 1);
              console::set_palette(0, 1);
              console::move_cursor(5, 7, 1);
              console::print_text("kept");
              const support::ScreenImage before = machine.image();
              const size_t calls = machine.calls.size();
              console::set_text_mode(0);
              console::set_text_mode(0);
              EXPECT_EQ(calls, machine.calls.size());
              EXPECT_EQ("", support::differences(before, machine.image()));
              EXPECT_EQ(0x1E, state.display.attribute);
            }));
}

TEST_F(Display, TextModeZeroReinitialisesAGreyScaleMode) {
  console::DisplayFound found;
  // Text, but with the colour flag false. That difference alone makes set_text_mode(0) a real mode
  // change, unlike in the test above.
  found.mode = {2, true, false, 80, 25};
  use(found);
  ASSERT_EQ(0, run([this] {
              console::set_colours(14, 1);
              console::set_palette(0, 5);
              console::move_cursor(5, 7, 1);
              console::print_text("gone");
              console::set_text_mode(0);
              EXPECT_TRUE(machine.mode().colour);
              EXPECT_EQ(80, machine.mode().columns);
              for (const console::Cell& cell : cells()) {
                ASSERT_EQ(' ', cell.code);
                ASSERT_EQ(console::default_attribute, cell.attribute);
              }
              // This path resets the colours to 7 on 0 as well, where a width change keeps them;
              // see WidthChangeReinitialisesButKeepsTheColours.
              EXPECT_EQ(console::default_attribute, state.display.attribute);
              EXPECT_EQ(7, state.display.foreground);
              EXPECT_EQ(0, state.display.background);
              EXPECT_EQ(defaults(DisplayClass::Colour64), palette());
              EXPECT_EQ(0, machine.screen().border());
              EXPECT_EQ(0, machine.screen().cursor().row);
              EXPECT_EQ(0, machine.screen().cursor().column);
              EXPECT_TRUE(machine.screen().cursor().visible);
              EXPECT_EQ(24, state.window.bottom);
            }));
}

// The refusal must come before any mode is set, hence the count of zero.
TEST_F(Display, TextModeOtherThanZeroIsRefused) {
  machine.stdout_redirected = true;
  ASSERT_EQ(0, run([] { console::set_text_mode(1); }));
  EXPECT_TRUE(refused());
  EXPECT_EQ(0, count_calls("set_mode"));
}

// A size of -1 leaves that dimension as it is, so both calls ask for the 80 by 25 already there.
// What left_behind() changes is not recorded in machine.calls, so the list has to stay empty.
TEST_F(Display, WidthAlreadySetDoesNothingAtAll) {
  machine.left_behind().set_palette_entry(0, 9);  // left behind by an earlier program
  ASSERT_EQ(0, run([this] {
              console::set_width(80);
              console::set_width(-1, 25);
              EXPECT_TRUE(machine.calls.empty()) << "not even the first-screen-operation step";
            }));
}

// Goes to 40 columns and back, so both directions set a mode and blank the screen. The changed
// palette entry is lost to the defaults, while colours 14 on 1 (0x1E) stay in force for later
// output.
TEST_F(Display, WidthChangeReinitialisesButKeepsTheColours) {
  mark_rows();
  ASSERT_EQ(0, run([this] {
              console::set_colours(14, 1);
              console::set_palette(0, 1);
              console::move_cursor(5, 7, 1);
              console::set_width(40);
              EXPECT_EQ(40, machine.mode().columns);
              // Moves the cursor and leaves a letter in the 40-column screen, so that the second
              // change has something to undo.
              console::move_cursor(3, 3);
              console::print_text("x");
              console::set_width(80);
            }));
  EXPECT_EQ(2, count_calls("set_mode"));
  EXPECT_EQ(80, machine.mode().columns);
  EXPECT_EQ(25, machine.mode().rows);
  for (int row = 0; row < 25; ++row) {
    // The two areas are blanked differently: rows 1 to 24 in the default attribute, the last row
    // in the current colours.
    const console::TextAttribute blank_in = row < 24 ? console::default_attribute : 0x1E;
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(' ', machine.screen().cell(row, column).code) << row << "," << column;
      ASSERT_EQ(blank_in, machine.screen().cell(row, column).attribute) << row << "," << column;
    }
  }
  EXPECT_EQ(0x1E, state.display.attribute);
  EXPECT_EQ(defaults(DisplayClass::Colour64), palette());
  EXPECT_EQ(1, state.cursor.row);
  EXPECT_EQ(1, state.cursor.column);
  EXPECT_TRUE(state.cursor.visible);
}

// -1 for columns or rows means "leave as it is". Whether a size is accepted depends on adapter,
// class and monochrome together: an EGA offers 43 rows with Colour64 or on a monochrome display,
// but not with Colour16.
struct WidthCase {
  const char* name;
  Adapter adapter;
  DisplayClass display_class;
  bool monochrome;
  int16_t columns, rows;
  bool accepted;
};
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.name; }

class SetWidthTest : public Display, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(SetWidthTest, OffersTheSizesOfTheDisplay) {
  const WidthCase& c = GetParam();
  use(found_display(c.adapter, c.display_class, c.monochrome));
  mark_rows();
  machine.stdout_redirected = true;
  support::ScreenImage before;
  ASSERT_EQ(0, run([&] {
              // Makes the first screen operation happen before the image is taken, so that a
              // refused call can be compared with an unchanged screen.
              console::print_text("x");
              before = machine.image();
              console::set_width(c.columns, c.rows);
              // For a refused size these checks would fail, so the test also relies on set_width
              // not returning to the body after a refusal.
              EXPECT_EQ(c.columns == -1 ? 80 : c.columns, machine.mode().columns);
              EXPECT_EQ(c.rows == -1 ? 25 : c.rows, machine.mode().rows);
              EXPECT_EQ(machine.mode().rows - 1, state.window.bottom);
            }));
  EXPECT_EQ(!c.accepted, refused());
  if (!c.accepted) {
    EXPECT_EQ(0, count_calls("set_mode"));
    before.cursor_visible = true;  // the end shows the cursor
    EXPECT_EQ("", support::differences(before, machine.image())) << "the screen stays as it was";
  }
}

// The refused sizes include two aimed at the argument checks: 256 would turn into 0 if it were cut
// to a byte, and -2 must not pass for the -1 that means "unchanged".
INSTANTIATE_TEST_SUITE_P(
    Cases, SetWidthTest,
    ::testing::Values(
        WidthCase{"Vga40", Adapter::Vga, DisplayClass::Colour64, false, 40, -1, true},
        WidthCase{"Vga43Rows", Adapter::Vga, DisplayClass::Colour64, false, -1, 43, true},
        WidthCase{"Vga50Rows", Adapter::Vga, DisplayClass::Colour64, false, 80, 50, true},
        WidthCase{"Vga132", Adapter::Vga, DisplayClass::Colour64, false, 132, -1, false},
        WidthCase{"Vga30Rows", Adapter::Vga, DisplayClass::Colour64, false, 80, 30, false},
        WidthCase{"PastByte", Adapter::Vga, DisplayClass::Colour64, false, 256, -1, false},
        WidthCase{"Negative", Adapter::Vga, DisplayClass::Colour64, false, -2, -1, false},
        WidthCase{"Ega43Rows", Adapter::Ega, DisplayClass::Colour64, false, 80, 43, true},
        WidthCase{"Ega50Rows", Adapter::Ega, DisplayClass::Colour64, false, 80, 50, false},
        WidthCase{"Ega200Line43Rows", Adapter::Ega, DisplayClass::Colour16, false, 80, 43, false},
        WidthCase{"EgaMonochrome40", Adapter::Ega, DisplayClass::Mono3, true, 40, -1, false},
        WidthCase{"EgaMonochrome43Rows", Adapter::Ega, DisplayClass::Mono3, true, 80, 43, true},
        WidthCase{"Cga40", Adapter::Cga, DisplayClass::NoPalette, false, 40, -1, true},
        WidthCase{"Cga43Rows", Adapter::Cga, DisplayClass::NoPalette, false, 80, 43, false},
        WidthCase{"Mcga50Rows", Adapter::Mcga, DisplayClass::NoPalette, false, 80, 50, false},
        WidthCase{"Hercules40", Adapter::Hercules, DisplayClass::NoPalette, true, 40, -1, false}),
    CaseName());

// With an empty body only the program's start and end run. Neither may make a display call, so the
// earlier palette entry, text and cursor row all remain.
TEST_F(Display, StartUpTouchesNothing) {
  machine.left_behind().set_palette_entry(0, 9);
  machine.left_behind().place_cursor(7, 0);
  mark_rows();
  const support::ScreenImage before = machine.image();
  ASSERT_EQ(0, run([] {}));
  EXPECT_TRUE(machine.calls.empty());
  EXPECT_EQ(9, machine.screen().palette(0));
  EXPECT_EQ("", support::differences(before, machine.image()));
  EXPECT_TRUE(machine.screen().cursor().visible);
  EXPECT_EQ(7, machine.screen().cursor().row);
}

// Found positions count from 0 and the console's from 1, so row 24 is the 25th and last row. The
// console starts one row higher and makes up for it with one scroll, put off until the first
// screen operation.
TEST_F(Display, CursorFoundOnTheLastRowStartsAboveItAndScrollsAtFirst) {
  console::DisplayFound found;
  found.cursor_row = 24;
  found.cursor_column = 9;
  use(found);
  mark_rows();
  ASSERT_EQ(0, run([this] {
              EXPECT_EQ(24, state.cursor.row);
              EXPECT_EQ(10, state.cursor.column);
              EXPECT_TRUE(machine.calls.empty());
              console::set_colours(7, 0);  // the first screen operation
              EXPECT_EQ(1, count_calls("scroll_up"));
              console::print_text("x");
            }));
  // Row 1 now shows the second row's letter, so the text moved up by one. The last row still has
  // its own "Y": it lies outside the scrolled area.
  EXPECT_EQ('B', machine.row_text(1)[0]);
  EXPECT_EQ("x", machine.row_text(24).substr(9, 1));
  EXPECT_EQ('Y', machine.row_text(25)[0]);
}

// The 55 letters must wrap at column 40, not 80: 40 on the first row, 15 on the second, and the
// line end takes the cursor to row 3.
TEST_F(Display, FortyColumnTextModeIsAdoptedAsItIs) {
  console::DisplayFound found;
  found.mode = {1, true, true, 40, 25};
  use(found);
  ASSERT_EQ(0, run([] { console::print_line(view(letters(55))); }));
  EXPECT_EQ(0, count_calls("set_mode"));
  EXPECT_EQ(letters(40), machine.row_text(1));
  EXPECT_EQ(letters(55).substr(40), machine.row_text(2).substr(0, 15));
  EXPECT_EQ(3, state.cursor.row);
}

// `mode` is what the program finds, and its members are the mode number, text, colour, columns and
// rows. The last three fields here are the size and colour expected after the first output.
struct FoundMode {
  const char* name;
  Adapter adapter;
  console::DisplayMode mode;
  bool settled;  // switched to text mode 0 at the first screen operation
  int columns, rows;
  bool colour;
};
void PrintTo(const FoundMode& c, std::ostream* out) { *out << c.name; }

class StartUpModeTest : public Display, public ::testing::WithParamInterface<FoundMode> {};

TEST_P(StartUpModeTest, AdoptsOrSettlesTheModeFound) {
  const FoundMode& c = GetParam();
  console::DisplayFound found = found_display(c.adapter, DisplayClass::Colour64);
  found.mode = c.mode;
  found.cursor_row = 10;
  found.cursor_column = 10;
  use(found);
  ASSERT_EQ(0, run([&] {
              EXPECT_TRUE(machine.calls.empty()) << "start-up touches nothing";
              console::print_text("x");
              if (c.settled) {
                ASSERT_FALSE(machine.calls.empty());
                EXPECT_EQ("set_mode", machine.calls.front().name);
                // The found cursor is at 10, 10 from zero. After a mode switch output starts at
                // the top left instead; in an adopted mode the letter lands in row 11 at index 10.
                EXPECT_EQ('x', machine.row_text(1)[0]) << "the cursor found does not count";
              } else {
                EXPECT_EQ(0, count_calls("set_mode"));
                EXPECT_EQ('x', machine.row_text(11)[10]);
              }
              EXPECT_TRUE(machine.mode().text);
              EXPECT_EQ(c.columns, machine.mode().columns);
              EXPECT_EQ(c.rows, machine.mode().rows);
              EXPECT_EQ(c.colour, machine.mode().colour);
              EXPECT_EQ(c.rows - 1, state.window.bottom);
            }));
}

// Graphics modes and text sizes the adapter does not offer are the ones settled. The result has 25
// rows, keeps a found width of 40 or 80 columns and the colour flag, and turns 132 columns into
// 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpModeTest,
    ::testing::Values(
        FoundMode{"ColourText", Adapter::Vga, {3, true, true, 80, 25}, false, 80, 25, true},
        FoundMode{"GreyText", Adapter::Vga, {2, true, false, 80, 25}, false, 80, 25, false},
        FoundMode{"Vga50Rows", Adapter::Vga, {3, true, true, 80, 50}, false, 80, 50, true},
        FoundMode{"Cga43RowsNotOffered", Adapter::Cga, {3, true, true, 80, 43}, true, 80, 25, true},
        FoundMode{"Vga132ColumnsNotOffered",
                  Adapter::Vga,
                  {0x55, true, true, 132, 25},
                  true,
                  80,
                  25,
                  true},
        FoundMode{"FourColourGraphics", Adapter::Vga, {4, false, true, 40, 25}, true, 40, 25, true},
        FoundMode{"GreyGraphics", Adapter::Vga, {5, false, false, 40, 25}, true, 40, 25, false},
        FoundMode{"HighResolutionGraphics",
                  Adapter::Vga,
                  {0x12, false, false, 80, 30},
                  true,
                  80,
                  25,
                  false}),
    CaseName());

// The order is checked by position: mode, blank rows, palette. The blanks use the default
// attribute, not the 14 on 1 asked for by the call that sets this off.
TEST_F(Display, SettlingBlanksBeforeTheDefaultPalette) {
  console::DisplayFound found;
  found.mode = {0x13, false, false, 40, 25};
  use(found);
  ASSERT_EQ(0, run([] { console::set_colours(14, 1); }));
  ASSERT_GE(machine.calls.size(), 3U);
  EXPECT_EQ("set_mode", machine.calls[0].name);
  EXPECT_EQ("fill_rows", machine.calls[1].name);
  EXPECT_EQ(console::default_attribute, machine.calls[1].c);
  EXPECT_EQ("set_palette", machine.calls[2].name);
}

// The start's 40 columns set again before the reveal: its rows are blanked in
// attribute 7 before the default palette, as at any mode change, whatever
// the mode set left in them.
TEST_F(Display, SettingTheStartModeAgainBlanksItsRowsBeforeTheDefaultPalette) {
  console::DisplayFound found;
  found.mode = {1, true, true, 40, 25};
  use(found);
  size_t first = 0;
  ASSERT_EQ(0, run([&] {
              console::set_width(80);
              console::set_colours(15, 1);
              console::print_text("gone");
              // Calls before this index belong to set_width and the output after it; the checks
              // below start from here to see restore_start_text_mode alone.
              first = machine.calls.size();
              console::restore_start_text_mode();
            }));
  // Must stay an ASSERT: the lines below index three calls from `first` and would read past the
  // end if there were fewer.
  ASSERT_GE(machine.calls.size(), first + 3);
  EXPECT_EQ("set_mode", machine.calls[first].name);
  EXPECT_EQ(40, machine.calls[first].a);
  EXPECT_EQ("fill_rows", machine.calls[first + 1].name);
  EXPECT_EQ(0, machine.calls[first + 1].a);
  EXPECT_EQ(24, machine.calls[first + 1].b);
  EXPECT_EQ(console::default_attribute, machine.calls[first + 1].c);
  EXPECT_EQ("set_palette", machine.calls[first + 2].name);
  EXPECT_EQ(0x1F, state.display.attribute) << "the colours are kept";
}

class FirstPaletteTest : public Display, public ::testing::WithParamInterface<DisplayClass> {};

TEST_P(FirstPaletteTest, FirstScreenOperationLoadsTheClassDefaults) {
  use(found_display(Adapter::Vga, GetParam()));
  uint8_t left[16];
  // 33 occurs in none of the default palettes, and 5 differs from the default border 0, so
  // anything left over shows up at once.
  std::fill(std::begin(left), std::end(left), 33);
  machine.left_behind().set_palette(left, 5);
  ASSERT_EQ(0, run([] { console::clear_screen(); }));
  // Without a palette there is nothing to load, so the border left behind must stay too.
  if (GetParam() == DisplayClass::NoPalette) {
    EXPECT_EQ(0, count_calls("set_palette"));
    EXPECT_EQ(5, machine.screen().border());
  } else {
    EXPECT_EQ("set_palette", machine.calls.front().name);
    EXPECT_EQ(defaults(GetParam()), palette());
    EXPECT_EQ(0, machine.screen().border());
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, FirstPaletteTest,
                         ::testing::Values(DisplayClass::Colour64, DisplayClass::Colour16,
                                           DisplayClass::Mono3, DisplayClass::NoPalette),
                         [](const ::testing::TestParamInfo<DisplayClass>& test) {
                           // Uses the PrintTo above for the suffix, giving names that end in
                           // Colour64 and the like.
                           return ::testing::PrintToString(test.param);
                         });

TEST(DefaultPalette, ShowsTheStandardColoursOfEachClass) {
  const auto of = [](DisplayClass c) {
    const uint8_t* entries = console::default_palette(c);
    return std::vector<uint8_t>(entries, entries + 16);
  };
  // Entry 6 is 20 and not 6, and the bright half starts at 56, so an index cannot stand in for its
  // colour in this class as it does in Colour16.
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}),
            of(DisplayClass::Colour64));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
            of(DisplayClass::Colour16));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2}),
            of(DisplayClass::Mono3));
  // NoPalette still has to give sixteen readable entries, all zero, since the helper copies that
  // many for each class.
  EXPECT_EQ(std::vector<uint8_t>(16, 0), of(DisplayClass::NoPalette));
}

}  // namespace
}  // namespace screen_test
