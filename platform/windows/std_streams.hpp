// The process's standard input and output as the program sees them: each is
// the console unless a file or a pipe was handed in, and only then is it
// read or written.
#pragma once

#include <stdint.h>

namespace win {

class StdStreams {
 public:
  // Looks at the handles the process was started with.
  StdStreams();

  bool input_redirected() const { return input_ != nullptr; }
  bool output_redirected() const { return output_ != nullptr; }

  // The next byte of redirected input, waiting for it; -1 at its end or when
  // it cannot be read.
  int read_byte();

  // Keeps one byte for redirected output; flush() writes what is kept.
  void write_byte(uint8_t byte);
  void flush();

 private:
  void* input_ = nullptr;  // the handle, when it is a file or a pipe
  void* output_ = nullptr;
  uint8_t pending_[256] = {};  // NOLINT(*-avoid-c-arrays)
  int pending_count_ = 0;
};

}  // namespace win
