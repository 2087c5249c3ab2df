#include "platform/terminal/locale_encoding.hpp"

#include <gtest/gtest.h>

namespace {

// The locale is the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty; UTF-8 is its codeset however it is written.
TEST(LocaleEncoding, TheFirstLocaleSetNamesTheCodeset) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  };
  for (const Case& c : {
           Case{nullptr, nullptr, "C.UTF-8", true},
           Case{nullptr, nullptr, "en_US.utf8", true},
           Case{nullptr, nullptr, "de_DE.UTF-8@euro", true},
           Case{nullptr, nullptr, "de_DE.ISO-8859-15@euro", false},
           Case{nullptr, nullptr, "C", false},
           Case{nullptr, nullptr, "POSIX", false},
           Case{nullptr, nullptr, "UTF-8", false},  // no codeset: a bare name
           Case{nullptr, nullptr, nullptr, false},
           Case{"C", nullptr, "C.UTF-8", false},  // LC_ALL wins
           Case{nullptr, "en_GB.UTF-8", "C", true},
           Case{"", "", "C.UTF-8", true},  // empty counts as unset
           Case{nullptr, "C", "C.UTF-8", false},
       }) {
    EXPECT_EQ(terminal::locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
