#include "platform/pixels/font.hpp"

namespace pixels {
namespace {

// Filled in by the converted font.
constexpr uint8_t blank_glyph[glyph_rows] = {};  // NOLINT(*-avoid-c-arrays)

}  // namespace

const uint8_t* glyph(uint8_t /*code*/) { return blank_glyph; }

}  // namespace pixels
