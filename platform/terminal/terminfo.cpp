// Kept apart: the terminfo header defines macros with everyday names.
#include <curses.h>
#include <term.h>

#include <string>

#include "platform/terminal/capabilities.hpp"
#include "platform/terminal/terminfo_entry.hpp"

namespace terminal {
namespace {

// A string capability without its padding; empty when the entry lacks it.
std::string string_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));  // the C interface lacks const
  // (char*)-1 is how terminfo says the name is not a string capability.
  const auto* not_a_string =
      reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  if (value == nullptr || value == not_a_string) return {};
  return without_padding(value);
}

}  // namespace

std::optional<TerminfoFacts> read_terminfo_with_library(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int status = 0;
  // fd -1: read the entry only; never touch or size a terminal.
  if (setupterm(term, -1, &status) != OK) return std::nullopt;
  TerminfoFacts facts;
  facts.colours = tigetnum(const_cast<char*>("colors"));  // the C interface lacks const
  facts.erase_uses_background = tigetflag(const_cast<char*>("bce")) > 0;
  facts.enter_alternate_screen = string_capability("smcup");
  facts.leave_alternate_screen = string_capability("rmcup");
  facts.scrolls_up_by_count = string_capability("indn") == csi_count_s;
  del_curterm(cur_term);
  return facts;
}

}  // namespace terminal
