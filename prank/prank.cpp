// The order of events: seed, intro, the prankster's key, the fake screen, the
// victim's key, the reveal. The console's shutdown ends the run afterwards.
#include "prank/prank.hpp"

#include "console/console.hpp"
#include "prank/text_sequence.hpp"

namespace prank {
namespace {

// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece intro_texts[] = {
    line("Quibbletrap"),
    line(""),
    line("This program simulates a Windows fatal exception error."),
    line("Run fullscreen, press any key and wait for the user of this computer to return."),
    line("Then just watch the look on their face!"),
};
constexpr auto intro = pack<packed_size(intro_texts)>(intro_texts);

// Row 4 goes out whole in one print_line: a long address then wraps by the
// console's rules like any other long line.
// NOLINTNEXTLINE(*-avoid-c-arrays)
constexpr Piece reveal_texts[] = {
    line("Gotcha!!"),
    line(""),
    line("You've been had by Quibbletrap, courtesy of Pendrak"),
    line("(", home_page_address, "). Someone in the room"),
    line("is probably laughing at you right now."),
};
constexpr auto reveal = pack<packed_size(reveal_texts)>(reveal_texts);

// Polls until a key press gives a result; which key it was does not matter.
void wait_for_key() {
  while (console::poll_key().empty()) {
  }
}

}  // namespace

void run_prank() {
  // Seeded before anything is shown: the draws depend on the moment of start.
  console::seed_random(console::widen(console::seconds_since_midnight()));

  console::clear_screen();
  print_sequence(intro.view());
  wait_for_key();

  draw_fake_screen();
  wait_for_key();

  console::clear_screen();
  restore_palette();
  print_sequence(reveal.view());
}

}  // namespace prank
