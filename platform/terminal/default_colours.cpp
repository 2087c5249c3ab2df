/*
 * Normalises a colour as a terminal reports it to #rrggbb, and builds the OSC sequence that sets a
 * colour. The # and rgb: spellings scale short groups differently, so each has its own path to
 * three 8-bit levels; other text gives an empty string. colour_setting inserts its arguments
 * unchecked, so that empty result has to be caught before it.
 */
#include "platform/terminal/default_colours.hpp"

#include <array>

namespace terminal {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t hex_digits_at(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && hex_value(text[end]) >= 0) ++end;
  return end - from;
}

// Takes hex digits only, since hex_value's -1 would spoil the sum; both callers count the digits
// first.
uint32_t hex_number(std::string_view digits) {
  uint32_t value = 0;
  for (const char c : digits) value = value * 16 + static_cast<uint32_t>(hex_value(c));
  return value;
}

// Each level must be at most 255, as its upper part indexes the 16 digits.
std::string hash_form(const std::array<uint32_t, 3>& channels) {
  constexpr const char* hex = "0123456789abcdef";
  std::string text = "#";
  for (const uint32_t level : channels) {
    text.push_back(hex[level >> 4]);
    text.push_back(hex[level & 15]);
  }
  return text;
}

// '#' and one to four digits a channel, its leading bits: #f00 is #f00000.
std::string from_hash(std::string_view digits) {
  const size_t width = digits.size() / 3;
  std::array<uint32_t, 3> channels{};
  for (size_t c = 0; c < 3; ++c) {
    uint32_t level = hex_number(digits.substr(c * width, width));
    if (width == 1) level <<= 4;
    // Keeps the top 8 bits: abc becomes ab, and a lone f has already become f0.
    channels[c] = level >> (width > 2 ? (width - 2) * 4 : 0);
  }
  return hash_form(channels);
}

}  // namespace

std::string colour_to_set(std::string_view answer) {
  if (answer.size() > 1 && answer[0] == '#') {
    const std::string_view digits = answer.substr(1);
    const bool whole = hex_digits_at(answer, 1) == digits.size();
    if (!whole || digits.size() % 3 != 0 || digits.size() > 12) return {};
    return from_hash(digits);
  }
  constexpr std::string_view rgb = "rgb:";
  if (answer.substr(0, rgb.size()) != rgb) return {};
  size_t at = rgb.size();
  std::array<uint32_t, 3> channels{};
  for (size_t channel = 0; channel < 3; ++channel) {
    if (channel > 0) {
      if (at >= answer.size() || answer[at] != '/') return {};
      ++at;
    }
    const size_t digits = hex_digits_at(answer, at);
    if (digits < 1 || digits > 4) return {};
    // A fraction of the group's largest value, rounded to the nearest level.
    const uint32_t largest = (uint32_t{1} << (4 * digits)) - 1;
    // Here a lone 8 gives (8 * 255 + 7) / 15 = 136, or 88h, where the # form gives 80h. Four
    // digits stay well within 32 bits.
    channels[channel] = (hex_number(answer.substr(at, digits)) * 255 + largest / 2) / largest;
    at += digits;
  }
  // Text left over after the third group refuses the whole answer.
  if (at != answer.size()) return {};
  return hash_form(channels);
}

std::string colour_setting(std::string_view number, std::string_view colour) {
  std::string out = "\x1b]";
  out += number;
  out += ';';
  out += colour;
  out += '\a';
  return out;
}

}  // namespace terminal
