// The modifiers and lock keys that the PC key tests hold, and a key press
// as their failure messages show it.
#pragma once

#include <string>

#include "console/types.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/pc/scan_codes.hpp"

namespace pc_test {

inline constexpr pc::Modifiers none{};
inline constexpr pc::Modifiers shift{true, false, false};
inline constexpr pc::Modifiers alt{false, true, false};
inline constexpr pc::Modifiers ctrl{false, false, true};
inline constexpr pc::Modifiers ctrl_shift{true, false, true};
inline constexpr pc::Modifiers ctrl_alt{false, true, true};
inline constexpr pc::LockKeys no_locks{};
inline constexpr pc::LockKeys caps{true, false};
inline constexpr pc::LockKeys num{false, true};

// "{character, key}".
inline std::string text(console::KeyPress k) {
  return "{" + std::to_string(k.character) + ", " + std::to_string(k.key) + "}";
}

}  // namespace pc_test
