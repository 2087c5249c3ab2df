// The screen for a terminal that takes no escape sequence: the rows that
// came to show text go out as plain lines, one after another, as a
// teletype would print them.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/text_screen.hpp"

namespace terminal {

class PlainLines {
 public:
  explicit PlainLines(bool utf8) : utf8_(utf8) {}

  // Appends the rows of `screen` that changed to show text since the last
  // call, from the first such row to the last with the rows between, each
  // without its trailing blanks and ended by CR LF. Nothing else is ever
  // sent: no control byte, no escape sequence.
  void render(const pc::TextScreen& screen, std::string& out);

 private:
  std::string row_text(const pc::TextScreen& screen, int row) const;

  bool utf8_;
  std::vector<std::string> seen_;  // each row's text at the last call
};

}  // namespace terminal
