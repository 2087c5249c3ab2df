// What the terminal can show, taken from terminfo and the environment. The
// terminal is queried only for what nothing else can tell, its own colours
// (default_colours.hpp), as its replies mix with the keys typed ahead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/colours.hpp"

namespace terminal {

// What terminfo says about a terminal type.
struct TerminfoFacts {
  int colours = 0;                     // "colors"; 0 or less: none
  bool erase_uses_background = false;  // "bce"
  std::string enter_alternate_screen;  // "smcup", padding left out; empty: none
  std::string leave_alternate_screen;  // "rmcup"
  bool scrolls_up_by_count = false;    // "indn" is CSI n S
};

struct Capabilities {
  ColourDepth depth = ColourDepth::None;
  bool erase_uses_background = false;
  bool utf8 = false;
  // The terminal type takes no escape sequence at all: the screen goes out
  // as plain lines.
  bool plain = false;
  // The terminal type is known to take OSC 11 and 12 (its own background
  // and cursor colour) without showing them as text: it is asked for both
  // at the start, and those it answers follow the screen.
  bool sets_default_colours = false;
  std::string enter_alternate_screen;
  std::string leave_alternate_screen;
  bool scrolls_up_by_count = false;  // as RenderOptions has it
  // The line for standard error after a run that could show no colours:
  // its cause and the mend. Empty when there are colours.
  std::string advice;
};

// Reads the terminfo entry of `term` (the TERM value) from the terminfo
// database; nothing when it has no entry for it, or cannot be read.
std::optional<TerminfoFacts> read_terminfo_database(const char* term);

// The same through the system's terminfo library, which asks more of the
// system on the way (terminfo_search.hpp says where the program looks).
std::optional<TerminfoFacts> read_terminfo_with_library(const char* term);

// The entry of `term` from the database, else the one built in
// (built_in_terminfo.hpp); nothing when neither has one.
std::optional<TerminfoFacts> read_terminfo(const char* term);

// Decides the capabilities of terminal type `term` (empty: TERM unset). A
// terminal whose entry has fewer than 8 colours has none, whatever COLORTERM
// says; COLORTERM "truecolor" or "24bit" gives 24-bit colour; 256 colours in
// terminfo give the 256 palette; else 16. TERM unset or "dumb" is plain.
// Without an entry (`facts` empty) the advice names that.
Capabilities choose_capabilities(std::string_view term, const std::optional<TerminfoFacts>& facts,
                                 std::string_view colorterm, bool utf8_locale);

}  // namespace terminal
