// Fuzz target: any bytes at any times decode without a crash or a hang,
// and never into more key presses and replies together than bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  terminal::KeyDecoder decoder;
  int64_t now = 0;
  size_t results = 0;
  console::KeyPress press;
  terminal::TerminalReply reply;
  for (size_t i = 0; i < size; ++i) {
    // Bytes with the top bits 111 advance the clock instead of being fed.
    if ((data[i] & 0xE0) == 0xE0 && i + 1 < size && (data[i + 1] & 1) != 0) {
      now += data[i] & 0x3F;
      decoder.tick(now);
    } else {
      decoder.feed(data[i], now);
    }
    while (decoder.take(press)) ++results;
    while (decoder.take_reply(reply)) ++results;
  }
  decoder.tick(now + terminal::KeyDecoder::escape_timeout_ms);
  while (decoder.take(press)) ++results;
  while (decoder.take_reply(reply)) ++results;
  if (results > size || decoder.holding()) std::abort();
  return 0;
}
