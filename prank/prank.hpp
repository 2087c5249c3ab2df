// The prank: the program's own logic, one straight run of console calls.
#pragma once

namespace prank {

// The author's web page, shown on the reveal screen.
inline constexpr char home_page_address[] = "http://www.pendrak.example/quibbletrap/";

// The whole sequence: seed, intro, prankster's key, fake screen, victim's key,
// reveal.
void run_prank();

// Turns the screen blue and draws the fake fatal-exception screen.
void draw_fake_screen();

// Palette entry 0 shows black again.
void restore_palette();

}  // namespace prank
