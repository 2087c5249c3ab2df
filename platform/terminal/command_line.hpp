// The command line: the prank takes no operands, only the two options that
// print something and end at once, without touching the terminal.
#pragma once

#include <cstdio>

namespace terminal {

enum class CommandLineRequest { RunPrank, Help, Version, Misuse };

// What `argc` and `argv` (as main gets them) ask for: no argument runs the
// prank; "--help" or "--version" alone prints; anything else is misuse.
CommandLineRequest read_command_line(int argc, const char* const* argv);

// Answers a request other than RunPrank: the help text or the version line
// on `out` (status 0, or 1 when `out` cannot take it), or the usage line on
// `err` (status 2). Returns the exit status.
int answer_command_line(CommandLineRequest request, const char* version, std::FILE* out,
                        std::FILE* err);

}  // namespace terminal
