// Where the terminfo entry of a terminal type is looked for, in the order
// the system's terminfo library looks: $TERMINFO, ~/.terminfo, each folder
// of $TERMINFO_DIRS (an empty one standing for the system's default
// folder), then the system's folders. A program whose rights exceed its
// user's (set-user-ID, set-group-ID) takes none of them from the
// environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/capabilities.hpp"

namespace terminal {

struct TerminfoEnvironment {
  const char* terminfo = nullptr;       // $TERMINFO
  const char* home = nullptr;           // $HOME
  const char* terminfo_dirs = nullptr;  // $TERMINFO_DIRS
};

// The folders to look in, first first. `system_folders` is the system's
// list, `:`-separated; `default_folder` stands for an empty entry of
// $TERMINFO_DIRS.
std::vector<std::string> terminfo_folders(const TerminfoEnvironment& environment,
                                          std::string_view system_folders,
                                          std::string_view default_folder);

// Whether `term` can name an entry at all: not empty, at most 512 bytes,
// and without '/' or ':'.
bool names_a_terminfo_entry(std::string_view term);

// The entry of `term` from the first of `folders` that holds a readable
// one, each tried with a single open; nothing when none does.
std::optional<TerminfoFacts> find_terminfo_entry(std::string_view term,
                                                 const std::vector<std::string>& folders);

// The process's own environment, or an empty one for a process whose
// rights exceed its user's.
TerminfoEnvironment trusted_terminfo_environment();

}  // namespace terminal
