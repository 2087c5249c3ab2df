/*
 * Checks that a colour reply has one of two exact forms, and builds the sequence that sets it
 * again. The builder copies its arguments in unchecked, so the check has to come first.
 */
#include "platform/terminal/default_colours.hpp"

namespace terminal {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

size_t hex_digits_at(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && is_hex_digit(text[end])) ++end;
  return end - from;
}

}  // namespace

bool is_answered_colour(std::string_view colour) {
  if (colour.size() > 1 && colour[0] == '#') {
    // At least 1 here, so a bare "#" fails the prefix test below instead.
    const size_t digits = colour.size() - 1;
    return hex_digits_at(colour, 1) == digits && digits % 3 == 0 && digits <= 12;
  }
  constexpr std::string_view rgb = "rgb:";
  if (colour.substr(0, rgb.size()) != rgb) return false;
  size_t at = rgb.size();
  for (int channel = 0; channel < 3; ++channel) {
    if (channel > 0) {
      if (at >= colour.size() || colour[at] != '/') return false;
      ++at;
    }
    const size_t digits = hex_digits_at(colour, at);
    // For "rgb:ff/0/80" the position goes from 4 to 6, 8 and 11, the text's size.
    if (digits < 1 || digits > 4) return false;
    at += digits;
  }
  // Anything after the third group, even a control byte, is refused.
  return at == colour.size();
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
