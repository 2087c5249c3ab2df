// The order of events: seed, intro, the prankster's key, the fake screen, the
// victim's key, the reveal. The console's shutdown ends the run afterwards.
#include "prank/prank.hpp"

#include <stddef.h>
#include <stdint.h>

#include "console/console.hpp"

namespace prank {
namespace {

// Reveal row 4, "(" + home_page_address + "). Someone in the room", built at
// compile time so that it goes out whole in one print_line: a long address
// then wraps by the console's rules like any other long line.
constexpr char address_opening[] = "(";
constexpr char address_closing[] = "). Someone in the room";
constexpr uint32_t address_line_length =
    sizeof address_opening - 1 + sizeof home_page_address - 1 + sizeof address_closing - 1;

struct AddressLine {
  uint8_t codes[address_line_length] = {};
};

constexpr AddressLine make_address_line() {
  AddressLine line;
  uint32_t n = 0;
  const char* const parts[] = {address_opening, home_page_address, address_closing};
  for (const char* part : parts) {
    for (const char* c = part; *c != '\0'; ++c) line.codes[n++] = static_cast<uint8_t>(*c);
  }
  return line;
}

constexpr AddressLine address_line = make_address_line();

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
  console::print_line("Quibbletrap");
  console::print_line("");
  console::print_line("This program simulates a Windows fatal exception error.");
  console::print_line(
      "Run fullscreen, press any key and wait for the user of this computer to return.");
  console::print_line("Then just watch the look on their face!");
  wait_for_key();

  draw_fake_screen();
  wait_for_key();

  // The reveal in the user's own text mode, so that it stays after the end.
  console::restore_start_text_mode();
  console::clear_screen();
  restore_palette();
  console::print_line("Gotcha!!");
  console::print_line("");
  console::print_line("You've been had by Quibbletrap, courtesy of Pendrak");
  console::print_line(console::TextView(address_line.codes, address_line_length));
  console::print_line("is probably laughing at you right now.");
}

}  // namespace prank
