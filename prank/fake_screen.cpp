// The fake fatal-exception screen. Every text lands where the console's wrap
// rules put it, so the texts' lengths (including their leading and trailing
// blanks) decide the layout; they must stay exactly as they are.
#include <stdint.h>

#include "console/console.hpp"
#include "prank/prank.hpp"
#include "prank/text_sequence.hpp"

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

// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_0[] = {
    text(" has occurred at 002C:00000012."),
};
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_1[] = {
    text(" has occurred in module "),
    line("VMM(01)+00C287E12. "),
};
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_2[] = {
    text(" has occurred in module "),
    line("(unknown) at 2012:0C8E01F0. "),
};
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_3[] = {
    text(" has occurred in module "),
    text("(None of Your Business) at "),
    text("  0A10:09AC8416."),
};
// Followed by the time stamp.
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_4[] = {
    text(" has occurred in module "),
    text("Windows95 at approximately "),
};
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece variant_5[] = {
    line(" has not yet occurred, but it could have if it wanted to. "),
};
constexpr auto variant_0_texts = pack<packed_size(variant_0)>(variant_0);
constexpr auto variant_1_texts = pack<packed_size(variant_1)>(variant_1);
constexpr auto variant_2_texts = pack<packed_size(variant_2)>(variant_2);
constexpr auto variant_3_texts = pack<packed_size(variant_3)>(variant_3);
constexpr auto variant_4_texts = pack<packed_size(variant_4)>(variant_4);
constexpr auto variant_5_texts = pack<packed_size(variant_5)>(variant_5);

// Indexed by the variant drawn, round_down of a draw times 6: always 0 to 5.
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr TextView variant_texts[] = {
    variant_0_texts.view(), variant_1_texts.view(), variant_2_texts.view(),
    variant_3_texts.view(), variant_4_texts.view(), variant_5_texts.view(),
};
constexpr int32_t variant_count = sizeof variant_texts / sizeof variant_texts[0];
constexpr int32_t time_stamp_variant = 4;

// Rows 15 to 19 from column 1.
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece instructions[] = {
    line("     *  Press any key to terminate this application."),
    line(""),
    line("     *  Press CTRL-ALT-DEL again to restart your computer. You will lose any"),
    line("        unsaved information in all applications."),
    line(""),
};
constexpr auto instruction_texts = pack<packed_size(instructions)>(instructions);

}  // namespace

void draw_fake_screen() {
  console::set_text_mode(0);
  console::clear_screen();
  console::set_width(80);
  // Every cell in colour 0, foreground or background, turns blue at once.
  console::set_palette(0, 1);
  console::set_colors(0, 7);

  // Both draws come before anything is printed, the digit first.
  const console::ShortText digit =
      console::hex_text(console::round_down(console::multiply(console::next_random(), 16)));
  const int32_t variant = console::round_down(console::multiply(console::next_random(), 6));

  console::move_cursor(8, 37);
  console::print_line(" Windows ");
  console::set_colors(15, 0);

  console::move_cursor(12, 1);
  console::print_text("  A fatal exception 0");
  console::print_text(digit);
  if (variant >= 0 && variant < variant_count) print_sequence(variant_texts[variant]);
  if (variant == time_stamp_variant) print_time_stamp();
  console::print_line("  The current application will be terminated.");

  console::move_cursor(15, 1);
  print_sequence(instruction_texts.view());

  // Switches the cursor on; it then blinks at row 24, column 1 while the
  // victim's key is awaited.
  console::move_cursor(23, 28, 1);
  console::print_line("Press any key to continue...");
}

void restore_palette() { console::set_palette(0, 0); }

}  // namespace prank
