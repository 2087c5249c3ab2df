// Whether the user's locale encodes characters as UTF-8, read from the
// environment as the C library would choose the locale (LC_ALL, then
// LC_CTYPE, then LANG), without loading any locale data.
#pragma once

namespace terminal {

// Each argument is the variable's value, or null when it is unset; the first
// one set and not empty names the locale. True when its codeset (after the
// '.', up to any '@') is UTF-8, written in any case, with or without the dash.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace terminal
