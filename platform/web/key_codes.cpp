/*
 * Pairs each key's place name with its set-1 scan code, as constant data that needs no lookup
 * code. The header declares the array without a bound, so its length is known only here, and the
 * count is taken from the array itself: a new row needs no other edit. Including the header also
 * gives both constants external linkage, which a const at namespace scope would otherwise lack.
 */
#include "platform/web/key_codes.hpp"

#include "platform/web/key_entry.hpp"

namespace web {

// Tells apart keys that share a low byte: Home is 0xE047 and Numpad7 0x47, NumpadEnter 0xE01C and
// Enter 0x1C. The codes it joins are below 0x100, so the OR equals adding.
constexpr uint32_t e0 = extended_scan;

// Row by row, as the keys lie on the board.
// clang-format off
const KeyCode key_codes[] = {
    {"Escape", 0x01}, {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", 0x57},
    {"F12", 0x58},
    {"Backquote", 0x29}, {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05},
    {"Digit5", 0x06}, {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A},
    {"Digit0", 0x0B}, {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E},
    {"Tab", 0x0F}, {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13},
    {"KeyT", 0x14}, {"KeyY", 0x15}, {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18},
    {"KeyP", 0x19}, {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"KeyA", 0x1E}, {"KeyS", 0x1F}, {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22},
    {"KeyH", 0x23}, {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26}, {"Semicolon", 0x27},
    {"Quote", 0x28}, {"Backslash", 0x2B},
    {"IntlBackslash", 0x56}, {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F},
    {"KeyB", 0x30}, {"KeyN", 0x31}, {"KeyM", 0x32}, {"Comma", 0x33}, {"Period", 0x34},
    {"Slash", 0x35},
    {"Space", 0x39},
    {"Insert", e0 | 0x52}, {"Home", e0 | 0x47}, {"PageUp", e0 | 0x49},
    {"Delete", e0 | 0x53}, {"End", e0 | 0x4F}, {"PageDown", e0 | 0x51},
    {"ArrowUp", e0 | 0x48}, {"ArrowLeft", e0 | 0x4B}, {"ArrowDown", e0 | 0x50},
    {"ArrowRight", e0 | 0x4D},
    {"NumpadDivide", e0 | 0x35}, {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadAdd", 0x4E},
    {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D},
    {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"NumpadEnter", e0 | 0x1C},
    {"Numpad0", 0x52}, {"NumpadDecimal", 0x53},
};
// clang-format on
const size_t key_code_count = sizeof key_codes / sizeof key_codes[0];

}  // namespace web
