// Kept apart: the terminfo header defines macros with everyday names.
#include <curses.h>
#include <term.h>

#include "platform/terminal/capabilities.hpp"

namespace terminal {

std::optional<TerminfoFacts> read_terminfo(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int status = 0;
  // fd -1: read the entry only; never touch or size a terminal.
  if (setupterm(term, -1, &status) != OK) return std::nullopt;
  TerminfoFacts facts;
  facts.colours = tigetnum(const_cast<char*>("colors"));  // NOLINT: the C interface lacks const
  facts.erase_uses_background = tigetflag(const_cast<char*>("bce")) > 0;  // NOLINT
  del_curterm(cur_term);
  return facts;
}

}  // namespace terminal
