// Builds the 8x16 font table from installed console fonts: reads one or more
// uncompressed PSF fonts (version 1 or 2, with a Unicode table), takes for
// each of the 256 PC character codes the glyph of its code page 437 code
// point, and prints the C++ source of the table. A font's table also lends a
// glyph to similar code points (a single line for a double one), so a glyph
// drawn for the code point itself (named first in its entry) wins over a
// lent one, whichever font has it; among equals the first font wins. Codes
// 16 and 17, which the fonts lack, are drawn here. Fails, naming the codes,
// when any other code has no glyph.
//
// Usage: make_font FONT.psf [FONT.psf ...] > font_data.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/cp437.hpp"

namespace {

using Glyph = std::array<uint8_t, 16>;

struct FontGlyph {
  Glyph rows{};
  bool own = false;  // drawn for this code point, not lent to it
};

// The PC's right- and left-pointing triangles.
constexpr Glyph right_triangle = {0x00, 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE,
                                  0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00};
constexpr Glyph left_triangle = {0x00, 0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE,
                                 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00, 0x00};

uint32_t read_le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t{d[at + 3]} << 24);
}

void add(std::map<char32_t, FontGlyph>& glyphs, char32_t cp, const Glyph& rows, bool own) {
  FontGlyph& g = glyphs[cp];
  if (g.own || (!own && g.rows != Glyph{})) return;
  g = FontGlyph{rows, own};
}

// The glyph of every code point a font's Unicode table names; empty when the
// font is not an 8x16 PSF with a table.
std::map<char32_t, FontGlyph> read_psf(const std::vector<uint8_t>& d) {
  std::map<char32_t, FontGlyph> glyphs;
  size_t count = 0, size = 0, offset = 0;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // version 1
    if ((d[2] & 2) == 0 || d[3] != 16) return glyphs;
    count = (d[2] & 1) ? 512 : 256;
    size = 16;
    offset = 4;
  } else if (d.size() >= 32 && read_le32(d, 0) == 0x864AB572) {  // version 2
    if ((read_le32(d, 12) & 1) == 0 || read_le32(d, 24) != 16 || read_le32(d, 28) != 8) {
      return glyphs;
    }
    offset = read_le32(d, 8);
    count = read_le32(d, 16);
    size = read_le32(d, 20);
    psf2 = true;
  } else {
    return glyphs;
  }
  size_t at = offset + count * size;
  if (at > d.size()) return {};
  for (size_t g = 0; g < count && at < d.size(); ++g) {
    Glyph glyph{};
    for (size_t r = 0; r < 16; ++r) glyph[r] = d[offset + g * size + r];
    bool in_sequence = false;
    bool first = true;
    // Each glyph's entry lists its code points, then sequences, then ends.
    while (at < d.size()) {
      if (psf2) {
        const uint8_t b = d[at];
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        char32_t cp = 0;
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        cp = extra == 0 ? b : (b & (0x3F >> extra));
        ++at;
        for (; extra > 0 && at < d.size(); --extra) cp = (cp << 6) | (d[at++] & 0x3F);
        if (!in_sequence) add(glyphs, cp, glyph, first);
        first = false;
      } else {
        if (at + 1 >= d.size()) {
          at = d.size();
          break;
        }
        const uint32_t u = d[at] | (d[at + 1] << 8);
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) add(glyphs, u, glyph, first);
        first = false;
      }
    }
  }
  return glyphs;
}

constexpr const char* licence =
    "// The glyphs come from the VGA 8x16 console fonts, converted from\n"
    "// u_vga16.bdf:\n"
    "//\n"
    "// Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov. All Rights Reserved.\n"
    "//\n"
    "// Permission is hereby granted, free of charge, to any person obtaining a copy\n"
    "// of this software and associated documentation files (the \"Software\"), to deal\n"
    "// in the Software without restriction, including without limitation the rights\n"
    "// to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
    "// copies of the Software, and to permit persons to whom the Software is\n"
    "// furnished to do so, subject to the following conditions:\n"
    "//\n"
    "// The above copyright notice and this permission notice shall be included in\n"
    "// all copies or substantial portions of the Software.\n"
    "//\n"
    "// THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
    "// IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
    "// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
    "// XFREE86 PROJECT BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER\n"
    "// IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN\n"
    "// CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n"
    "//\n"
    "// Except as contained in this notice, the name of Dmitry Bolkhovityanov shall\n"
    "// not be used in advertising or otherwise to promote the sale, use or other\n"
    "// dealings in this Software without prior written authorization from the\n"
    "// Dmitry Bolkhovityanov.\n"
    "//\n"
    "// Glyphs 16 and 17 (the triangles) are drawn by this project.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::map<char32_t, FontGlyph>> fonts;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    fonts.push_back(read_psf(data));
    if (fonts.back().empty()) {
      std::fprintf(stderr, "make_font: %s is not an 8x16 PSF font with a Unicode table\n", argv[i]);
      return 1;
    }
  }
  std::array<Glyph, 256> table{};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    if (code == 16) {
      table[code] = right_triangle;
      continue;
    }
    if (code == 17) {
      table[code] = left_triangle;
      continue;
    }
    const char32_t cp = pc::glyph_code_point(static_cast<uint8_t>(code));
    std::optional<FontGlyph> found;
    for (const auto& font : fonts) {
      const auto it = font.find(cp);
      if (it == font.end()) continue;
      if (!found || (it->second.own && !found->own)) found = it->second;
      if (found->own) break;
    }
    if (!found) {
      missing += " " + std::to_string(code);
      continue;
    }
    table[code] = found->rows;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "make_font: no glyph for codes%s\n", missing.c_str());
    return 1;
  }
  std::printf("// Generated by platform/pixels/make_font.cpp; do not edit.\n//\n%s\n", licence);
  std::printf("// clang-format off\n");
  std::printf("#include \"platform/pixels/font_data.hpp\"\n\nnamespace pixels {\n\n");
  std::printf("const uint8_t font_data[256 * glyph_rows] = {\n");
  for (int code = 0; code < 256; ++code) {
    std::printf("   ");
    for (uint8_t row : table[code]) std::printf(" 0x%02X,", row);
    std::printf("  // %d\n", code);
  }
  std::printf("};\n// clang-format on\n\n}  // namespace pixels\n");
  return 0;
}
