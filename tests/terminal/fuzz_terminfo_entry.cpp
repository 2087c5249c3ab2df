// Fuzz target: any bytes, as a terminfo file may hold, are read without a
// crash, a hang or a read past them; what is read comes from the header and
// standard capabilities alone, and only from whole ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "platform/terminal/terminfo_entry.hpp"

namespace {

bool same(const std::optional<terminal::TerminfoFacts>& a,
          const std::optional<terminal::TerminfoFacts>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->colours == b->colours && a->erase_uses_background == b->erase_uses_background &&
         a->enter_alternate_screen == b->enter_alternate_screen &&
         a->leave_alternate_screen == b->leave_alternate_screen &&
         a->scrolls_up_by_count == b->scrolls_up_by_count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::optional<terminal::TerminfoFacts> facts = terminal::parse_terminfo_entry(bytes);
  const size_t standard =
      terminal::terminfo_entry_standard_size(bytes.first(std::min<size_t>(size, 12)));
  if (!facts) return 0;
  // An entry is whole: its standard part is all there, and a byte less is
  // no entry.
  if (standard == 0 || standard > size) std::abort();
  if (terminal::parse_terminfo_entry(bytes.first(standard - 1))) std::abort();
  // The bytes after the standard part change nothing.
  if (!same(terminal::parse_terminfo_entry(bytes.first(standard)), facts)) std::abort();
  // Absent and cancelled numbers are -1; strings come from the table, and
  // end at its first NUL.
  if (facts->colours < -1) std::abort();
  for (const std::string& text : {facts->enter_alternate_screen, facts->leave_alternate_screen}) {
    if (text.size() >= standard || text.find('\0') != std::string::npos) std::abort();
  }
  return 0;
}
