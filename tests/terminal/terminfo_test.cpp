// The program's own look-up of terminfo entries against the system's
// terminfo library: the same entry from every file of this system's
// database, and from the same folder in every environment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/capabilities.hpp"
#include "platform/terminal/terminfo_entry.hpp"
#include "platform/terminal/terminfo_search.hpp"

namespace {

namespace fs = std::filesystem;
using terminal::TerminfoFacts;

std::string shown(const std::optional<TerminfoFacts>& facts) {
  if (!facts) return "no entry";
  return "colours " + std::to_string(facts->colours) +
         (facts->erase_uses_background ? ", bce" : "") + ", smcup " +
         testing::PrintToString(facts->enter_alternate_screen) + ", rmcup " +
         testing::PrintToString(facts->leave_alternate_screen) +
         (facts->scrolls_up_by_count ? ", indn CSI n S" : "");
}

// What a compiled entry holds, by position in the standard order.
struct Entry {
  std::string names = "fixture|a terminal of the tests";
  std::vector<int8_t> booleans;
  std::vector<int32_t> numbers;
  std::vector<std::optional<std::string>> strings;  // nothing: absent
  bool wide_numbers = false;                        // 32-bit numbers
};

void put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xff));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void set16(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes.at(at) = static_cast<uint8_t>(value & 0xff);
  bytes.at(at + 1) = static_cast<uint8_t>((value >> 8) & 0xff);
}

std::vector<uint8_t> compiled(const Entry& entry) {
  std::vector<uint8_t> out;
  std::string table;
  std::vector<int> offsets;
  for (const auto& s : entry.strings) {
    offsets.push_back(s ? static_cast<int>(table.size()) : -1);
    if (s) table += *s + '\0';
  }
  put16(out, entry.wide_numbers ? 01036 : 0432);
  put16(out, static_cast<int>(entry.names.size() + 1));
  put16(out, static_cast<int>(entry.booleans.size()));
  put16(out, static_cast<int>(entry.numbers.size()));
  put16(out, static_cast<int>(entry.strings.size()));
  put16(out, static_cast<int>(table.size()));
  out.insert(out.end(), entry.names.begin(), entry.names.end());
  out.push_back(0);
  for (const int8_t b : entry.booleans) out.push_back(static_cast<uint8_t>(b));
  if (out.size() % 2 != 0) out.push_back(0);
  for (const int32_t n : entry.numbers) {
    put16(out, n & 0xffff);
    if (entry.wide_numbers) put16(out, (n >> 16) & 0xffff);
  }
  for (const int offset : offsets) put16(out, offset);
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

// An entry with `colours`, back-colour erase and the alternate screen, as
// a colour terminal has them.
Entry colour_entry(int32_t colours, bool wide = false) {
  Entry e;
  e.booleans.assign(29, 0);
  e.booleans[28] = 1;  // bce
  e.numbers.assign(14, -1);
  e.numbers[13] = colours;
  e.strings.assign(41, std::nullopt);
  e.strings[28] = "\x1b[?1049h$<5>";  // smcup, with padding
  e.strings[40] = "\x1b[?1049l";      // rmcup
  e.wide_numbers = wide;
  return e;
}

TEST(TerminfoEntry, ReadsTheCapabilitiesItUses) {
  struct Case {
    const char* what = "";
    Entry entry;
    std::optional<TerminfoFacts> expected;
  };
  const TerminfoFacts colour{256, true, "\x1b[?1049h", "\x1b[?1049l"};
  Entry cancelled = colour_entry(256);
  cancelled.booleans[28] = -2;
  cancelled.numbers[13] = -2;
  cancelled.strings[40].reset();
  Entry short_lists = colour_entry(256);
  short_lists.booleans.resize(5);
  short_lists.numbers.resize(3);
  short_lists.strings.resize(20);
  Entry generic = colour_entry(8);
  generic.booleans[6] = 1;  // gn
  Entry hard_copy = colour_entry(8);
  hard_copy.booleans[7] = 1;  // hc
  Entry odd_names = colour_entry(256);
  odd_names.names = "odd";  // the numbers move to the next even byte
  const Case cases[] = {
      {"16-bit numbers", colour_entry(256), colour},
      {"32-bit numbers", colour_entry(0x1000000, true),
       TerminfoFacts{0x1000000, true, colour.enter_alternate_screen,
                     colour.leave_alternate_screen}},
      {"names of odd length", odd_names, colour},
      {"cancelled", cancelled, TerminfoFacts{-1, false, colour.enter_alternate_screen, ""}},
      {"a cancelled 32-bit number", colour_entry(-2, true),
       TerminfoFacts{-1, true, colour.enter_alternate_screen, colour.leave_alternate_screen}},
      {"lists shorter than the capabilities", short_lists, TerminfoFacts{-1, false, "", ""}},
      {"a generic type", generic, std::nullopt},
      {"a hard-copy type", hard_copy, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(terminal::parse_terminfo_entry(compiled(c.entry))), shown(c.expected))
        << c.what;
  }
}

TEST(TerminfoEntry, BytesThatAreNoEntryGiveNone) {
  const std::vector<uint8_t> whole = compiled(colour_entry(256));
  std::vector<uint8_t> wrong_magic = whole;
  wrong_magic.at(0) ^= 1;
  std::vector<uint8_t> negative_count = whole;
  negative_count.at(7) = 0x80;  // the boolean count
  std::vector<uint8_t> no_names = whole;
  no_names.at(2) = no_names.at(3) = 0;
  for (const auto& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>(whole.begin(), whole.end() - 1),
        std::vector<uint8_t>(whole.begin(), whole.begin() + 11), wrong_magic, negative_count,
        no_names, std::vector<uint8_t>{'g', 'a', 'r', 'b', 'a', 'g', 'e'}}) {
    EXPECT_FALSE(terminal::parse_terminfo_entry(bytes).has_value()) << bytes.size() << " bytes";
  }
}

// A string whose offset lies outside the table, or whose text runs to the
// table's end with no NUL, is absent; the rest of the entry still counts.
TEST(TerminfoEntry, StringsOutsideTheTableAreAbsent) {
  const std::vector<uint8_t> whole = compiled(colour_entry(256));
  const auto count_at = [&](size_t at) {
    return static_cast<size_t>(whole.at(at) | whole.at(at + 1) << 8);
  };
  const size_t strings = count_at(8), table = count_at(10);
  // Where the offset of the string at `index` is kept.
  const auto offset_at = [&](size_t index) {
    return whole.size() - table - 2 * strings + 2 * index;
  };
  auto with_smcup_at = [&](int offset) {
    std::vector<uint8_t> bytes = whole;
    set16(bytes, offset_at(28), offset);
    return bytes;
  };
  // rmcup is the table's last string: with a table a byte shorter its NUL
  // lies past the table's end, as the bytes of an extended part would.
  std::vector<uint8_t> unterminated = whole;
  set16(unterminated, 10, static_cast<int>(table - 1));
  const TerminfoFacts no_smcup{256, true, "", "\x1b[?1049l"};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    TerminfoFacts expected;
  };
  const Case cases[] = {
      {"at the table's end", with_smcup_at(static_cast<int>(table)), no_smcup},
      {"far past the table", with_smcup_at(0x7fff), no_smcup},
      {"with no NUL before the table's end", unterminated,
       TerminfoFacts{256, true, "\x1b[?1049h", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(terminal::parse_terminfo_entry(c.bytes)), shown(c.expected)) << c.what;
  }
}

// A folder of entries of its own, removed at the end.
struct Folder {
  fs::path path;
  explicit Folder(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

// Puts `bytes` where a look-up in `folder` finds the entry of `term`.
void put(const fs::path& folder, const std::string& term, const std::vector<uint8_t>& bytes) {
  fs::create_directories(folder / term.substr(0, 1));
  std::ofstream(folder / term.substr(0, 1) / term, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Sets, or with nullptr unsets, an environment variable for a scope.
struct Variable {
  std::string name;
  std::optional<std::string> found;
  Variable(std::string n, const char* value) : name(std::move(n)) {
    if (const char* before = getenv(name.c_str())) found = before;
    if (value != nullptr) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~Variable() {
    if (found) {
      setenv(name.c_str(), found->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
};

// Every entry of this system's database, found by its name, is the one the
// library finds.
TEST(TerminfoSearch, EveryEntryOfThisSystemIsTheLibrarys) {
  const Variable terminfo("TERMINFO", nullptr), dirs("TERMINFO_DIRS", nullptr);
  int compared = 0;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& file : fs::recursive_directory_iterator(folder, error)) {
      if (!file.is_regular_file()) continue;
      const std::string term = file.path().filename().string();
      ++compared;
      EXPECT_EQ(shown(terminal::read_terminfo_database(term.c_str())),
                shown(terminal::read_terminfo_with_library(term.c_str())))
          << term;
    }
  }
  EXPECT_GE(compared, 10) << "the database has too few entries to compare";
}

// Each of `terms` and what `look_up` finds for it, one a line.
template <typename LookUp>
std::string findings(const std::vector<std::string>& terms, const LookUp& look_up) {
  std::string lines;
  for (const std::string& term : terms)
    lines += term.substr(0, 20) + ": " + shown(look_up(term.c_str())) + "\n";
  return lines;
}

// The same through the library, in a child process: the library keeps what
// it read of the environment, and leaks it when the environment changes.
std::string library_findings(const std::vector<std::string>& terms) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string lines = findings(terms, terminal::read_terminfo_with_library);
    for (size_t done = 0; done < lines.size();) {
      const ssize_t n = write(ends[1], lines.data() + done, lines.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string lines;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    lines.append(buffer, static_cast<size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? lines : "the child failed";
}

// The folders the environment names come first, in the library's order: a
// type in several of them is taken from the first, one that is no entry
// is passed over, and a name that cannot be a file's is no entry. The
// library reads each of the fixtures as the parser does.
TEST(TerminfoSearch, TheEnvironmentsFoldersInTheLibrarysOrder) {
  const Folder terminfo("terminfo"), home("home"), first("dirs-first"), second("dirs-second");
  const fs::path dot = home.path / ".terminfo";
  // Each type has its entry in some of the folders, each with colours of
  // its own, so that the colours say which folder it came from.
  put(terminfo.path, "everywhere", compiled(colour_entry(101)));
  put(dot, "everywhere", compiled(colour_entry(102)));
  put(first.path, "everywhere", compiled(colour_entry(103)));
  put(dot, "home-and-dirs", compiled(colour_entry(102)));
  put(first.path, "home-and-dirs", compiled(colour_entry(103)));
  put(second.path, "second", compiled(colour_entry(104)));
  // After the default folder, before the system's others.
  put(second.path, "xterm", compiled(colour_entry(104)));
  put(first.path, "corrupt", {'n', 'o', ' ', 'e', 'n', 't', 'r', 'y'});
  put(second.path, "corrupt", compiled(colour_entry(104)));
  // Entries the library and the parser must read alike.
  Entry generic = colour_entry(8), hard_copy = colour_entry(8), cancelled = colour_entry(8);
  generic.booleans[6] = 1;
  hard_copy.booleans[7] = 1;
  cancelled.numbers[13] = -2;
  cancelled.booleans[28] = -2;
  put(first.path, "generic", compiled(generic));
  put(first.path, "hard-copy", compiled(hard_copy));
  put(first.path, "cancelled", compiled(cancelled));
  put(first.path, "direct", compiled(colour_entry(0x1000000, true)));
  const std::vector<std::string> terms = {
      "everywhere",   "home-and-dirs", "second",    "xterm",  "corrupt",
      "generic",      "hard-copy",     "cancelled", "direct", "no-such-type",
      "e/everywhere", "every:where",   ".",         "..",     std::string(513, 'e')};
  const std::string dirs = first.path.string() + "::" + second.path.string();
  const std::string default_then_second = ":" + second.path.string();
  struct Case {
    const char* terminfo;
    const char* home;
    const char* dirs;
  };
  const Case cases[] = {
      {terminfo.path.c_str(), home.path.c_str(), dirs.c_str()},
      {nullptr, home.path.c_str(), dirs.c_str()},
      {"", home.path.c_str(), dirs.c_str()},
      {nullptr, nullptr, dirs.c_str()},
      {nullptr, "", dirs.c_str()},
      {nullptr, nullptr, second.path.c_str()},
      {nullptr, nullptr, default_then_second.c_str()},
      {nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const Variable t("TERMINFO", c.terminfo), h("HOME", c.home), d("TERMINFO_DIRS", c.dirs);
    EXPECT_EQ(findings(terms, terminal::read_terminfo_database), library_findings(terms))
        << "TERMINFO " << (c.terminfo ? c.terminfo : "unset") << ", HOME "
        << (c.home ? c.home : "unset") << ", TERMINFO_DIRS " << (c.dirs ? c.dirs : "unset");
  }
  // The fixtures are where the look-ups above found them.
  const Variable t("TERMINFO", terminfo.path.c_str()), h("HOME", home.path.c_str()),
      d("TERMINFO_DIRS", dirs.c_str());
  EXPECT_EQ(terminal::read_terminfo_database("everywhere")->colours, 101);
  EXPECT_EQ(terminal::read_terminfo_database("home-and-dirs")->colours, 102);
  EXPECT_EQ(terminal::read_terminfo_database("corrupt")->colours, 104);
}

}  // namespace
