#include "platform/terminal/terminfo_search.hpp"

#include <fcntl.h>
#include <unistd.h>
#ifdef QUIBBLETRAP_HAVE_GETAUXVAL
#include <sys/auxv.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/terminfo_entry.hpp"

namespace terminal {
namespace {

constexpr size_t longest_name = 512;

void add_each(std::vector<std::string>& folders, std::string_view list,
              std::string_view default_folder) {
  for (;;) {
    const size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    folders.emplace_back(folder.empty() ? default_folder : folder);
    if (colon == std::string_view::npos) return;
    list.remove_prefix(colon + 1);
  }
}

// The entry in the file at `path`, read with one open and, for a whole
// entry of usual size, one read.
std::optional<TerminfoFacts> read_entry_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<uint8_t, terminfo_entry_max_bytes> bytes{};
  size_t got = 0;
  // Read until the standard part is in, which the first read almost always
  // brings whole.
  for (size_t needed = bytes.size(); got < needed;) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (const size_t standard = terminfo_entry_standard_size({bytes.data(), got}); standard > 0) {
      needed = std::min(standard, bytes.size());
    }
  }
  close(fd);
  return parse_terminfo_entry({bytes.data(), got});
}

}  // namespace

std::vector<std::string> terminfo_folders(const TerminfoEnvironment& environment,
                                          std::string_view system_folders,
                                          std::string_view default_folder) {
  std::vector<std::string> folders;
  if (environment.terminfo != nullptr && *environment.terminfo != '\0') {
    folders.emplace_back(environment.terminfo);
  }
  if (environment.home != nullptr) folders.push_back(std::string(environment.home) + "/.terminfo");
  if (environment.terminfo_dirs != nullptr) {
    add_each(folders, environment.terminfo_dirs, default_folder);
  }
  add_each(folders, system_folders, default_folder);
  // A folder named twice is looked in once; a later look would find what
  // the first found.
  std::vector<std::string> once;
  for (std::string& folder : folders) {
    if (!folder.empty() && std::find(once.begin(), once.end(), folder) == once.end()) {
      once.push_back(std::move(folder));
    }
  }
  return once;
}

bool names_a_terminfo_entry(std::string_view term) {
  return !term.empty() && term.size() <= longest_name &&
         term.find_first_of("/:") == std::string_view::npos;
}

std::optional<TerminfoFacts> find_terminfo_entry(std::string_view term,
                                                 const std::vector<std::string>& folders) {
  if (!names_a_terminfo_entry(term)) return std::nullopt;
  // Each entry sits in the folder named by its first character.
  const std::string relative = std::string(1, term[0]) + "/" + std::string(term);
  for (const std::string& folder : folders) {
    std::string path = folder;
    path += '/';
    path += relative;
    if (std::optional<TerminfoFacts> facts = read_entry_file(path)) return facts;
  }
  return std::nullopt;
}

std::optional<TerminfoFacts> read_terminfo_database(const char* term) {
  if (term == nullptr) return std::nullopt;
#ifdef QUIBBLETRAP_TERMINFO_DIRS
  return find_terminfo_entry(
      term, terminfo_folders(trusted_terminfo_environment(), QUIBBLETRAP_TERMINFO_DIRS,
                             QUIBBLETRAP_TERMINFO_DEFAULT_DIR));
#else
  // Where the build could not learn the system's folders, its library looks.
  return read_terminfo_with_library(term);
#endif
}

TerminfoEnvironment trusted_terminfo_environment() {
#ifdef QUIBBLETRAP_HAVE_GETAUXVAL
  // The kernel's own answer, with no system call.
  const bool privileged = getauxval(AT_SECURE) != 0;
#else
  const bool privileged = issetugid() != 0;
#endif
  if (privileged) return {};
  return {std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")};
}

}  // namespace terminal
