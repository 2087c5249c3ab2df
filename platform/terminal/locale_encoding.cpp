/*
 * Takes the codeset from the first locale name that has text and compares it, folded, with a
 * single spelling.
 */
#include "platform/terminal/locale_encoding.hpp"

#include <cctype>
#include <string>
#include <string_view>

namespace terminal {

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  std::string_view locale;
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  const size_t dot = locale.find('.');
  // With no variable set, or a bare name such as "C", there is no dot to find.
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (const char c : codeset) {
    if (c != '-') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return folded == "utf8";
}

}  // namespace terminal
