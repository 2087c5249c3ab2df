/*
 * Unpacks the page's plain integers into the shared key rule's structures and passes on its
 * answer.
 */
#include "platform/web/key_entry.hpp"

#include "platform/pc/key_entry.hpp"

namespace web {

bool key_press_for(uint32_t scan, uint32_t modifiers, uint32_t code_point,
                   console::KeyPress& press) {
  // The cast keeps the low byte: 0xE04B gives scan 0x4B with extended true, 0x4B the same scan
  // with it false.
  pc::KeyDown key;
  key.scan = static_cast<uint8_t>(scan);
  key.extended = (scan & extended_scan) == extended_scan;
  key.character = static_cast<char32_t>(code_point);
  key.held = pc::Modifiers{(modifiers & modifier_shift) != 0, (modifiers & modifier_alt) != 0,
                           (modifiers & modifier_ctrl) != 0};
  key.locks =
      pc::LockKeys{(modifiers & modifier_caps_lock) != 0, (modifiers & modifier_num_lock) != 0};
  return pc::key_press_for(key, press);
}

}  // namespace web
