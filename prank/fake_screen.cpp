// The fake fatal-exception screen. Every text lands where the console's wrap
// rules put it, so the texts' lengths (including their leading and trailing
// blanks) decide the layout; they must stay exactly as they are.
#include <stdint.h>

#include "console/console.hpp"
#include "prank/prank.hpp"

namespace prank {
namespace {

using console::TextView;

// Row 13 from column 2 in variant 4: the hour on the 12-hour clock, the
// minutes and the half of the day, as the clock reads at drawing time.
void print_time_stamp() {
  console::move_cursor(13, 2);
  const console::ShortText time = console::time_text();
  // 0 to 23, or 24 in the last half second of the day, which is midnight.
  int32_t hour = console::round_down(console::text_to_number(console::slice(time, 0, 2)));
  // On the 12-hour clock midnight and noon both read 12, midnight a.m. and
  // noon p.m.
  const TextView suffix = hour >= 12 && hour < 24 ? TextView(" p.m. ") : TextView(" a.m. ");
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  console::print_number(console::single_from_int(hour));
  console::print_text(": ");
  console::print_text(console::slice(time, 3, 2));
  console::print_text(suffix);
}

void print_variant(int32_t variant) {
  switch (variant) {
    case 0:
      console::print_text(" has occurred at 002C:00000012.");
      break;
    case 1:
      console::print_text(" has occurred in module ");
      console::print_line("VMM(01)+00C287E12. ");
      break;
    case 2:
      console::print_text(" has occurred in module ");
      console::print_line("(unknown) at 2012:0C8E01F0. ");
      break;
    case 3:
      console::print_text(" has occurred in module ");
      console::print_text("(None of Your Business) at ");
      console::print_text("  0A10:09AC8416.");
      break;
    case 4:
      console::print_text(" has occurred in module ");
      console::print_text("Windows95 at approximately ");
      print_time_stamp();
      break;
    case 5:
      console::print_line(" has not yet occurred, but it could have if it wanted to. ");
      break;
    default:  // round_down of a draw times 6 is always 0 to 5
      break;
  }
}

}  // namespace

void draw_fake_screen() {
  console::set_text_mode(0);
  console::clear_screen();
  console::set_width(80);
  // Every cell in colour 0, foreground or background, turns blue at once.
  console::set_palette(0, 1);
  console::set_colours(0, 7);

  // Both draws come before anything is printed, the digit first.
  const console::ShortText digit =
      console::hex_text(console::round_down(console::multiply(console::next_random(), 16)));
  const int32_t variant = console::round_down(console::multiply(console::next_random(), 6));

  console::move_cursor(8, 37);
  console::print_line(" Windows ");
  console::set_colours(15, 0);

  console::move_cursor(12, 1);
  console::print_text("  A fatal exception 0");
  console::print_text(digit);
  print_variant(variant);
  console::print_line("  The current application will be terminated.");

  console::move_cursor(15, 1);
  console::print_line("     *  Press any key to terminate this application.");
  console::print_line("");
  console::print_line(
      "     *  Press CTRL-ALT-DEL again to restart your computer. You will lose any");
  console::print_line("        unsaved information in all applications.");
  console::print_line("");

  // Switches the cursor on; it then blinks at row 24, column 1 while the
  // victim's key is awaited.
  console::move_cursor(23, 28, console::cursor_on);
  console::print_line("Press any key to continue...");
}

void restore_palette() { console::set_palette(0, 0); }

}  // namespace prank
