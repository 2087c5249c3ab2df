// Starting, reading and ending the programs an end-to-end test drives.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

// Where a started program's standard streams, and an optional descriptor 3,
// come from: open descriptors of the caller, or -1 for the null device (for
// descriptor 3: none).
struct Streams {
  int in = -1;
  int out = -1;
  int err = -1;
  int fd3 = -1;
};

// Starts `argv` (argv[0] found on PATH) with `extra_env` added to this
// process's environment, each in place of a variable of the same name; its
// pid, or -1 when it cannot be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {},
            const Streams& streams = {});

// Runs a program (found on PATH) to its end, with `env` added to this
// process's environment, and returns its standard output.
std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// How a program run to its end went: what it wrote to its standard output
// and error, together, and whether it ended with status 0.
struct Finished {
  std::string output;
  bool succeeded = false;
  std::string how;  // "status N", "signal N" or "not started"
};
Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// Ends the process `pid` and reaps it: a polite signal, then after a second
// a forced one. Sets `pid` to -1; does nothing when it is not above 0.
void end_process(pid_t& pid);

// Whether `program` is an executable file in a folder of PATH.
bool on_path(const std::string& program);

// The whole of the file at `path`, as bytes, such as one a program left;
// empty when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace support
