/*
 * Sorts the arguments into a request, then turns a request that only prints into output and an
 * exit status. The two steps share no state, and the streams are passed in by the caller.
 */
#include "platform/terminal/command_line.hpp"

#include <cstring>

namespace terminal {
namespace {

constexpr const char* usage_line = "usage: quibbletrap [--help | --version]\n";

constexpr const char* help_text =
    "usage: quibbletrap [--help | --version]\n"
    "\n"
    "A practical joke: shows a short explanation and waits for a key. The next\n"
    "key turns the terminal blue and draws a fake fatal-exception screen, which\n"
    "waits for whoever sits down next. Their key reveals the joke.\n"
    "\n"
    "Any two keys end the run; Ctrl+C, Ctrl+Z and Ctrl+\\ are ordinary keys.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

CommandLineRequest read_command_line(int argc, const char* const* argv) {
  // An argc of 0 also counts as no argument, so argv is not read.
  if (argc <= 1) return CommandLineRequest::RunPrank;
  // The count is tested first, so argv[1] is read only when it exists, and "--help --version"
  // together is misuse.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return CommandLineRequest::Help;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return CommandLineRequest::Version;
  return CommandLineRequest::Misuse;
}

int answer_command_line(CommandLineRequest request, const char* version, std::FILE* out,
                        std::FILE* err) {
  switch (request) {
    case CommandLineRequest::Help:
      std::fputs(help_text, out);
      break;
    case CommandLineRequest::Version:
      std::fprintf(out, "quibbletrap %s\n", version);
      break;
    case CommandLineRequest::Misuse:
    // Not a request to answer here; if passed anyway, it gets the usage line and status 2.
    case CommandLineRequest::RunPrank:
      std::fputs(usage_line, err);
      return 2;
  }
  // A full disk or a closed pipe must not pass for a printed answer.
  return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace terminal
