/*
 * Reduces each screen row to trimmed text and compares it with the text kept from the previous
 * call to choose one span of rows to send.
 */
#include "platform/terminal/plain_lines.hpp"

#include "platform/terminal/glyphs.hpp"

namespace terminal {

std::string PlainLines::row_text(const pc::TextScreen& screen, int row) const {
  std::string text;
  size_t kept = 0;
  for (int column = 0; column < screen.columns(); ++column) {
    const uint8_t code = screen.cell(row, column).code;
    if (glyph_is_blank(code)) {
      text.push_back(' ');
      continue;
    }
    if (utf8_) {
      text += glyph_utf8(code);
    } else {
      text.push_back(glyph_ascii(code));
    }
    // A length in bytes, not columns, since a UTF-8 glyph can take several.
    kept = text.size();
  }
  text.resize(kept);
  return text;
}

void PlainLines::render(const pc::TextScreen& screen, std::string& out) {
  const auto rows = static_cast<size_t>(screen.rows());
  seen_.resize(rows);
  std::vector<std::string> texts(rows);
  size_t first = rows, last = 0;
  for (size_t row = 0; row < rows; ++row) {
    texts[row] = row_text(screen, static_cast<int>(row));
    if (texts[row] != seen_[row] && !texts[row].empty()) {
      if (first == rows) first = row;
      last = row;
    }
    // Cleared rows are remembered too, so the same text coming back later counts as a change.
    seen_[row] = texts[row];
  }
  // If no row qualified, first still equals rows and nothing is sent.
  for (size_t row = first; row < rows && row <= last; ++row) {
    out += texts[row];
    out += "\r\n";
  }
}

}  // namespace terminal
