#include "platform/terminal/terminfo_entry.hpp"

namespace terminal {
namespace {

// The two formats: numbers of 16 bits, and (for larger values, such as the
// pair count of a direct-colour type) of 32 bits.
constexpr int magic_16_bit_numbers = 0432;
constexpr int magic_32_bit_numbers = 01036;
constexpr size_t header_bytes = 12;

// The positions of the capabilities read, in the standard order.
constexpr size_t generic_type = 6;       // gn
constexpr size_t hard_copy = 7;          // hc
constexpr size_t back_color_erase = 28;  // bce
constexpr size_t max_colors = 13;        // colors
constexpr size_t enter_ca_mode = 28;     // smcup
constexpr size_t exit_ca_mode = 40;      // rmcup
constexpr size_t parm_index = 109;       // indn

int little_endian_16(std::span<const uint8_t> at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

int little_endian_32(std::span<const uint8_t> at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                              (static_cast<uint32_t>(at[2]) << 16) |
                              (static_cast<uint32_t>(at[3]) << 24));
}

// The sizes from the header; counts below zero are no entry.
struct Layout {
  size_t number_bytes = 0;
  size_t names = 0, booleans = 0, numbers = 0, strings = 0, table = 0;

  size_t booleans_at() const { return header_bytes + names; }
  // Numbers start on an even byte.
  size_t numbers_at() const {
    const size_t after = booleans_at() + booleans;
    return after + (after % 2);
  }
  size_t strings_at() const { return numbers_at() + numbers * number_bytes; }
  size_t table_at() const { return strings_at() + strings * 2; }
  size_t end() const { return table_at() + table; }
};

std::optional<Layout> layout_of(std::span<const uint8_t> header) {
  if (header.size() < header_bytes) return std::nullopt;
  const int magic = little_endian_16(header);
  if (magic != magic_16_bit_numbers && magic != magic_32_bit_numbers) return std::nullopt;
  int counts[5] = {};
  for (size_t i = 0; i < 5; ++i) {
    counts[i] = little_endian_16(header.subspan(2 + 2 * i));
    if (counts[i] < 0) return std::nullopt;
  }
  Layout layout;
  layout.number_bytes = magic == magic_32_bit_numbers ? 4 : 2;
  layout.names = static_cast<size_t>(counts[0]);
  layout.booleans = static_cast<size_t>(counts[1]);
  layout.numbers = static_cast<size_t>(counts[2]);
  layout.strings = static_cast<size_t>(counts[3]);
  layout.table = static_cast<size_t>(counts[4]);
  return layout;
}

}  // namespace

size_t terminfo_entry_standard_size(std::span<const uint8_t> header) {
  const std::optional<Layout> layout = layout_of(header);
  return layout ? layout->end() : 0;
}

std::optional<TerminfoFacts> parse_terminfo_entry(std::span<const uint8_t> bytes) {
  const std::optional<Layout> layout = layout_of(bytes);
  if (!layout || layout->names == 0 || bytes.size() < layout->end()) return std::nullopt;
  // A boolean is set when its byte is positive; one cancelled is negative.
  auto flag = [&](size_t index) {
    if (index >= layout->booleans) return false;
    return static_cast<int8_t>(bytes[layout->booleans_at() + index]) > 0;
  };
  if (flag(generic_type) || flag(hard_copy)) return std::nullopt;
  // Absent and cancelled numbers are negative, and read as -1.
  auto number = [&](size_t index) {
    if (index >= layout->numbers) return -1;
    const auto at = bytes.subspan(layout->numbers_at() + index * layout->number_bytes);
    const int value = layout->number_bytes == 4 ? little_endian_32(at) : little_endian_16(at);
    return value < 0 ? -1 : value;
  };
  // An absent or cancelled string has a negative offset; one whose text
  // would run past the table is taken as absent.
  auto string = [&](size_t index) -> std::string {
    if (index >= layout->strings) return {};
    const int offset = little_endian_16(bytes.subspan(layout->strings_at() + index * 2));
    if (offset < 0 || static_cast<size_t>(offset) >= layout->table) return {};
    const auto table = bytes.subspan(layout->table_at(), layout->table);
    const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
    const size_t end = text.find('\0', static_cast<size_t>(offset));
    if (end == std::string_view::npos) return {};
    return without_padding(text.substr(static_cast<size_t>(offset), end - offset));
  };
  TerminfoFacts facts;
  facts.colours = number(max_colors);
  facts.erase_uses_background = flag(back_color_erase);
  facts.enter_alternate_screen = string(enter_ca_mode);
  facts.leave_alternate_screen = string(exit_ca_mode);
  facts.scrolls_up_by_count = string(parm_index) == csi_count_s;
  return facts;
}

std::string without_padding(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '$' && i + 1 < value.size() && value[i + 1] == '<') {
      const size_t end = value.find('>', i);
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    out.push_back(value[i]);
  }
  return out;
}

}  // namespace terminal
