// The keys the page takes, by the name its key events give each key's place
// on the keyboard (KeyboardEvent.code), with the key's set-1 scan code
// (extended_scan added for the E0-prefixed keys). Keys missing here (the
// modifiers, the lock keys, Pause, the system and media keys) give no key
// press. The build writes this table into the page's script.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace web {

struct KeyCode {
  const char* name;
  uint32_t scan;
};

extern const KeyCode key_codes[];
extern const size_t key_code_count;

}  // namespace web
