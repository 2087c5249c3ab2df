// What the terminal can show, taken from terminfo and the environment
// (never by querying the terminal, whose replies would mix with the keys
// typed ahead).
#pragma once

#include <optional>
#include <string_view>

#include "platform/terminal/colours.hpp"

namespace terminal {

// What terminfo says about a terminal type.
struct TerminfoFacts {
  int colours = 0;                     // "colors"; 0 or less: none
  bool erase_uses_background = false;  // "bce"
};

struct Capabilities {
  ColourDepth depth = ColourDepth::None;
  bool erase_uses_background = false;
  bool utf8 = false;
};

// Reads the terminfo entry of `term` (the TERM value); nothing when there
// is no entry for it.
std::optional<TerminfoFacts> read_terminfo(const char* term);

// Decides the capabilities: a terminal whose entry has fewer than 8 colours
// has none, whatever COLORTERM says; COLORTERM "truecolor" or "24bit" gives
// 24-bit colour; 256 colours in terminfo give the 256 palette; else 16.
Capabilities choose_capabilities(const std::optional<TerminfoFacts>& facts,
                                 std::string_view colorterm, bool utf8_locale);

}  // namespace terminal
