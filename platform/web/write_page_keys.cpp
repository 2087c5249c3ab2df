// Writes the page's key constants as a script, from the module's own
// headers: the bits of key_down's modifiers argument and the scan code of
// each key by its event name. The page reads a key's event before the module
// has loaded, so these cannot wait for its exports.
// Usage: write_page_keys > page_keys.js
#include <cstdio>

#include "platform/web/key_codes.hpp"
#include "platform/web/key_entry.hpp"

int main() {
  std::printf("const pageKeys = {\n");
  std::printf("  shift: %u, ctrl: %u, alt: %u, capsLock: %u, numLock: %u,\n", web::modifier_shift,
              web::modifier_ctrl, web::modifier_alt, web::modifier_caps_lock,
              web::modifier_num_lock);
  std::printf("  scanCodes: new Map([\n");
  for (size_t i = 0; i < web::key_code_count; ++i) {
    std::printf("    [\"%s\", 0x%x],\n", web::key_codes[i].name, web::key_codes[i].scan);
  }
  std::printf("  ]),\n};\n");
  return std::ferror(stdout) != 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
