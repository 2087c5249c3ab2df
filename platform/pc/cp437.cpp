#include "platform/pc/cp437.hpp"

namespace pc {
namespace {

// Code 0 shows as a blank; 32-126 are ASCII.
constexpr char32_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t high_glyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char house_glyph_ascii = '^';
constexpr char32_t house_glyph = 0x2302;  // code 127

constexpr char low_ascii[] = " @@v+++*#o#mfdd*><|!PS_|^v><L-^v";
constexpr char high_ascii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||-"
    "aBGpSsutFTOd8fen"
    "=+><||/~o..vn2# ";
static_assert(sizeof low_ascii == 33 && sizeof high_ascii == 129);

// Expects 0-255; anything outside would index past a table.
constexpr char32_t code_point_of(int code) {
  if (code < 32) return low_glyphs[code];
  if (code < 127) return static_cast<char32_t>(code);
  if (code == 127) return house_glyph;
  return high_glyphs[code - 128];
}

// A glyph needs at most 3 bytes: every code point is below U+10000.
constexpr Utf8Glyph encode(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.bytes[0] = static_cast<char>(cp);
    g.length = 1;
  } else if (cp < 0x800) {
    // Code 128 is U+00C7, which becomes C3 87.
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 2;
  } else {
    // Code 219 is U+2588, which becomes E2 96 88.
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 3;
  }
  return g;
}

struct Utf8Table {
  Utf8Glyph glyphs[256];
};

constexpr Utf8Table build_utf8_table() {
  Utf8Table table{};
  for (int code = 0; code < 256; ++code) table.glyphs[code] = encode(code_point_of(code));
  return table;
}

constexpr Utf8Table utf8_table = build_utf8_table();

}  // namespace

char32_t glyph_code_point(uint8_t code) { return code_point_of(code); }

// The reference points into the static table, so it stays valid for the whole run.
const Utf8Glyph& glyph_utf8(uint8_t code) { return utf8_table.glyphs[code]; }

char glyph_ascii(uint8_t code) {
  if (code < 32) return low_ascii[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return house_glyph_ascii;
  return high_ascii[code - 128];
}

// Returns -1 for a code point with no code, control characters included. A space gives 32, never
// 0, though code 0 also shows as a blank.
int code_for_code_point(char32_t code_point) {
  if (code_point >= 32 && code_point < 127) return static_cast<int>(code_point);
  if (code_point < 32 || code_point == 127) return -1;
  for (int code = 1; code < 256; ++code) {
    // ASCII was answered above, so the search skips it.
    if (code >= 32 && code < 127) continue;
    if (glyph_code_point(static_cast<uint8_t>(code)) == code_point) return code;
  }
  return -1;
}

}  // namespace pc
