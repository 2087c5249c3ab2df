// The golden screens, the frame reader and the terminal model for suites
// and benchmarks that are not C++: they ask this program instead of parsing
// fixtures, reading pixels or modelling a terminal themselves, so that every
// suite and benchmark checks a screen by the same rules.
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
//   screen_reader share RGB... < PICTURE.ppm
//     the share of the picture's pixels in each colour RGB (hex, as 0000aa),
//     from 0 to 1, one a line.
//   screen_reader terminal LENGTH... < BYTES
//     feeds what a program wrote to an 80x25 terminal, in pieces of the
//     LENGTHs given, to the tests' model of a terminal that also knows a
//     curses program's sequences; after each piece, one line of what the
//     screen shows: {"text": [one string a row, trailing blanks dropped],
//     "backgrounds": [a row of numbers a row: each cell's background as the
//     order in which it first appears, so that screens in different colour
//     forms compare], "cursor": [row, column, visible] counted from 0,
//     "default_background": what OSC 11 set, "faults": [what it could not
//     take]}.
//
// Exits 1 with the reason on standard error when the fixture or the picture
// cannot be read, 2 on a wrong command line.
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/prank/golden_cases.hpp"
#include "tests/support/frame_reader.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/support/shot_differences.hpp"
#include "tests/terminal/vt_model.hpp"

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

// Text as a JSON string, every character outside printable ASCII escaped.
std::string json_string(const std::u32string& text) {
  std::string out = "\"";
  for (const char32_t c : text) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c & 0xFFFF));
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::u32string widened(const std::string& text) { return {text.begin(), text.end()}; }

// What the terminal shows, as one JSON line.
void print_terminal(const vt::Terminal& term) {
  std::string out = "{\"text\":[";
  for (int row = 0; row < term.rows(); ++row) {
    out += (row > 0 ? "," : "") + json_string(term.row_text(row));
  }
  out += "],\"backgrounds\":[";
  std::map<uint32_t, int> order;
  for (int row = 0; row < term.rows(); ++row) {
    out += row > 0 ? ",[" : "[";
    for (int column = 0; column < term.columns(); ++column) {
      const auto [at, added] =
          order.emplace(term.at(row, column).background, static_cast<int>(order.size()));
      out += (column > 0 ? "," : "") + std::to_string(at->second);
    }
    out += "]";
  }
  out += "],\"cursor\":[" + std::to_string(term.cursor_row) + "," +
         std::to_string(term.cursor_column) + "," + (term.cursor_visible ? "true" : "false") +
         "],\"default_background\":" + json_string(widened(term.default_background)) +
         ",\"faults\":[";
  for (size_t i = 0; i < term.faults.size(); ++i) {
    out += (i > 0 ? "," : "") + json_string(widened(term.faults[i]));
  }
  std::cout << out << "]}\n";
}

void model_terminal(const std::vector<std::string>& lengths) {
  std::ostringstream input;
  input << std::cin.rdbuf();
  const std::string bytes = input.str();
  vt::Terminal term(25, 80);
  term.knows_curses_sequences = true;
  size_t at = 0;
  for (const std::string& length : lengths) {
    const size_t size = std::stoul(length);
    if (size > bytes.size() - at) throw std::runtime_error("the pieces are longer than the input");
    term.feed(bytes.substr(at, size));
    at += size;
    print_terminal(term);
  }
  if (at != bytes.size()) throw std::runtime_error("the pieces are shorter than the input");
}

double colour_share(const support::RgbPicture& picture, uint32_t rgb) {
  const double pixels = static_cast<double>(picture.width) * picture.height;
  const int other = support::margin_pixels_other_than(picture, {0, 0, 0, 0}, rgb);
  return pixels > 0 ? 1 - other / pixels : 0;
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
    } else if (args.size() >= 2 && args[0] == "share") {
      const support::RgbPicture picture = read_ppm(std::cin);
      for (auto colour = args.begin() + 1; colour != args.end(); ++colour) {
        std::cout << colour_share(picture, std::stoul(*colour, nullptr, 16)) << "\n";
      }
    } else if (args.size() >= 2 && args[0] == "terminal") {
      model_terminal({args.begin() + 1, args.end()});
    } else {
      std::cerr << "usage: screen_reader cases | describe FIXTURE\n"
                   "       | compare FIXTURE SHOTS LEFT TOP WIDTH HEIGHT < PICTURE.ppm\n"
                   "       | share RGB... < PICTURE.ppm | terminal LENGTH... < BYTES\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "screen_reader: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
