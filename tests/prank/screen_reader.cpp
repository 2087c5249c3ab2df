// The golden screens and the frame reader for suites that are not C++ (the
// browser suites and their benchmark): they ask this program instead of
// parsing fixtures or reading pixels themselves, so that every suite checks
// a screen by the same rules.
//
//   screen_reader cases
//     the fake-screen cases: [{"fixture": NAME, "clock": [h, m, s, hundredths]}]
//   screen_reader describe FIXTURE
//     the fixture's size, cursor and characters: {"columns", "rows",
//     "cursor": {"row", "column", "visible"}, "text": [one string a row]}
//   screen_reader compare FIXTURE SHOTS LEFT TOP WIDTH HEIGHT < PICTURE.ppm
//     the binary PPM on standard input holds SHOTS screenshots of one size
//     stacked top to bottom, the text frame filling the rectangle at (LEFT,
//     TOP) of WIDTH x HEIGHT pixels in each; prints how they differ from the
//     fixture, cell for cell, colours and cursor, and nothing when they show
//     it.
//
// Exits 1 with the reason on standard error when the fixture or the picture
// cannot be read, 2 on a wrong command line.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/prank/golden_cases.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/support/shot_differences.hpp"

namespace {

void print_cases() {
  std::string out = "[";
  for (const support::FakeScreenCase& c : support::load_fake_screen_cases()) {
    if (out.size() > 1) out += ",";
    out += "{\"fixture\":\"" + c.fixture + "\",\"clock\":[" + std::to_string(c.clock.hour) + "," +
           std::to_string(c.clock.minute) + "," + std::to_string(c.clock.second) + "," +
           std::to_string(c.clock.hundredths) + "]}";
  }
  std::cout << out << "]\n";
}

// A binary PPM (P6, maxval 255) with no comments.
support::RgbPicture read_ppm(std::istream& in) {
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  constexpr int largest = 1 << 14;
  if (!in || magic != "P6" || width <= 0 || height <= 0 || width > largest || height > largest ||
      maxval != 255) {
    throw std::runtime_error("the picture is not a binary PPM of 8-bit channels");
  }
  in.get();  // the one whitespace byte before the pixels
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw std::runtime_error("the picture has fewer pixels than its size says");
  }
  support::RgbPicture picture{width, height, std::vector<uint32_t>(bytes.size() / 3)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 |
                        static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  }
  return picture;
}

// `stack` cut into `count` pictures of equal height, top to bottom.
std::vector<support::RgbPicture> split(const support::RgbPicture& stack, int count) {
  if (count <= 0 || stack.height % count != 0) {
    throw std::runtime_error("the picture is no stack of " + std::to_string(count) + " shots");
  }
  const int height = stack.height / count;
  const size_t size = static_cast<size_t>(stack.width) * height;
  std::vector<support::RgbPicture> shots;
  for (int shot = 0; shot < count; ++shot) {
    const auto first = stack.pixels.begin() + static_cast<std::ptrdiff_t>(size * shot);
    shots.push_back({stack.width, height,
                     std::vector<uint32_t>(first, first + static_cast<std::ptrdiff_t>(size))});
  }
  return shots;
}

// A row's characters as a JSON string, each code as the character of that
// number (as the fixture's bytes read as Latin-1).
std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void describe(const support::ScreenImage& image) {
  std::cout << "{\"columns\":" << image.columns << ",\"rows\":" << image.rows
            << ",\"cursor\":{\"row\":" << image.cursor_row << ",\"column\":" << image.cursor_column
            << ",\"visible\":" << (image.cursor_visible ? "true" : "false") << "},\"text\":[";
  for (int row = 1; row <= image.rows; ++row) {
    std::cout << (row > 1 ? "," : "") << json_text(image.row_text(row));
  }
  std::cout << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && args[0] == "cases") {
      print_cases();
    } else if (args.size() == 2 && args[0] == "describe") {
      describe(support::load_golden(args[1]).image);
    } else if (args.size() == 7 && args[0] == "compare") {
      const support::ScreenImage expected = support::load_golden(args[1]).image;
      const int shots = std::stoi(args[2]);
      const support::ScreenPlacement placement{std::stoi(args[3]), std::stoi(args[4]),
                                               std::stoi(args[5]), std::stoi(args[6]),
                                               expected.columns};
      std::cout << support::shot_differences(expected, split(read_ppm(std::cin), shots), placement);
    } else {
      std::cerr << "usage: screen_reader cases | describe FIXTURE\n"
                   "       | compare FIXTURE SHOTS LEFT TOP WIDTH HEIGHT < PICTURE.ppm\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "screen_reader: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
