/*
 * Builds screen images from two sources, a live text screen and a golden fixture file, and
 * describes in words where two images differ. load_golden reads the fixture through a line reader
 * that can take one line back, gathers the sections, and joins characters and colours into cells
 * once the whole file is read. differences then compares size, cursor and rows in that order.
 * Images count rows and columns from 1, while the strings and the live screen beneath them count
 * from 0.
 */
#include "tests/support/screen_image.hpp"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace support {

std::string ScreenImage::row_text(int row) const {
  std::string text;
  text.reserve(static_cast<size_t>(columns));
  for (int column = 1; column <= columns; ++column) {
    // One byte a cell, with no conversion to UTF-8, so the character of column n stands at index n
    // - 1 whatever its code.
    text.push_back(static_cast<char>(at(row, column).code));
  }
  return text;
}

bool row_starts_with(const ScreenImage& screen, int row, const std::string& text) {
  // compare stops at the row's end, so a text longer than the row gives false.
  return screen.row_text(row).compare(0, text.size(), text) == 0;
}

std::string screen_text(const ScreenImage& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) text += "|" + screen.row_text(row) + "|\n";
  return text;
}

ScreenImage image_of(const pc::TextScreen& screen) {
  ScreenImage image;
  image.columns = screen.columns();
  image.rows = screen.rows();
  image.cells.resize(static_cast<size_t>(image.columns) * image.rows);
  for (int row = 1; row <= image.rows; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      const console::Cell c = screen.cell(row - 1, column - 1);
      // The low four bits pick the foreground and bits 4 to 6 the background; bit 7 is left out.
      // Attribute 0x71 thus takes palette entry 1 on entry 7.
      image.at(row, column) = {c.code, screen.palette(c.attribute & 15),
                               screen.palette((c.attribute >> 4) & 7)};
    }
  }
  const pc::Cursor cursor = screen.cursor();
  image.cursor_row = cursor.row + 1;
  image.cursor_column = cursor.column + 1;
  image.cursor_visible = cursor.visible;
  return image;
}

namespace {

using ColourPair = std::pair<uint8_t, uint8_t>;  // foreground, background

// Hands out the fixture's lines and keeps count of them, so that fail can name the file and line.
// It holds at most one line given back, enough for a section to stop at the first line that is not
// its own.
class FixtureReader {
 public:
  explicit FixtureReader(std::string path) : path_(std::move(path)), in_(path_) {
    if (!in_) throw std::runtime_error(path_ + ": cannot be opened");
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(path_ + ":" + std::to_string(line_number_) + ": " + what);
  }

  // The next line that is not a comment; false at the end of the file.
  bool next(std::string& line) {
    // A held line was counted and stripped when first read, so it skips both steps here and errors
    // still name its own line.
    if (held_) {
      line = std::move(*held_);
      held_.reset();
      return true;
    }
    while (std::getline(in_, line)) {
      ++line_number_;
      // Drops the carriage return of a file with CRLF endings, which would otherwise stand after
      // the closing bar of a row and make it malformed.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only a '#' in the first place makes a comment; a row starts with '|', so its cells may
      // hold '#'.
      if (!line.empty() && line.front() == '#') continue;
      return true;
    }
    return false;
  }

  // Gives a line back, for the next call of next().
  void unread(std::string line) { held_ = std::move(line); }

  // The cells of a |...| row, without the bars.
  std::string row_body(const std::string& line) const {
    // The size test catches a lone "|", which is both first and last character. Bars inside are
    // kept: "|a|b|" gives the three cells "a|b".
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
      fail("a row must stand between two '|'");
    }
    return line.substr(1, line.size() - 2);
  }

 private:
  // Has to stay ahead of in_: members are set up in the order declared, and in_ opens path_.
  std::string path_;
  std::ifstream in_;
  int line_number_ = 0;
  std::optional<std::string> held_;
};

// Takes the next word of the line as a decimal number, so "05" is 5. A missing word, one that is
// no number and one out of range all end in fail, which throws; callers can narrow the result to
// the range they asked for.
int read_int(FixtureReader& reader, std::istringstream& words, int low, int high,
             const char* what) {
  int value = 0;
  if (!(words >> value) || value < low || value > high) {
    reader.fail(std::string("expected ") + what + " from " + std::to_string(low) + " to " +
                std::to_string(high));
  }
  return value;
}

// Reads the |...| rows of a section, each exactly as wide as the first row
// of the fixture.
std::vector<std::string> read_rows(FixtureReader& reader, int& columns) {
  std::vector<std::string> rows;
  std::string line;
  while (reader.next(line)) {
    if (line.empty() || line.front() != '|') {
      reader.unread(std::move(line));
      break;
    }
    std::string body = reader.row_body(line);
    // 0 means that no row has been seen yet. The caller passes the same variable for both
    // sections, so the colour rows are held to the width of the text rows, or the other way round
    // if they come first.
    if (columns == 0) columns = static_cast<int>(body.size());
    if (static_cast<int>(body.size()) != columns) {
      reader.fail("row is " + std::to_string(body.size()) + " cells wide, expected " +
                  std::to_string(columns));
    }
    rows.push_back(std::move(body));
  }
  return rows;
}

}  // namespace

// Sections and single lines may come in any order, since letters are looked up only after the last
// line; a repeated one replaces the earlier.
Golden load_golden(const std::string& path) {
  FixtureReader reader(path);
  Golden golden;
  std::map<char, ColourPair> legend;
  std::vector<std::string> text_rows;
  std::vector<std::string> colour_rows;
  bool has_cursor = false;
  int columns = 0;

  std::string line;
  while (reader.next(line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "clock") {
      golden.has_clock = true;
      golden.hour = read_int(reader, words, 0, 23, "an hour");
      golden.minute = read_int(reader, words, 0, 59, "a minute");
      golden.second = read_int(reader, words, 0, 59, "a second");
      golden.hundredths = read_int(reader, words, 0, 99, "hundredths");
    } else if (keyword == "cursor") {
      golden.image.cursor_row = read_int(reader, words, 1, 255, "a cursor row");
      golden.image.cursor_column = read_int(reader, words, 1, 255, "a cursor column");
      std::string shown;
      words >> shown;
      if (shown != "visible" && shown != "hidden") reader.fail("expected visible or hidden");
      golden.image.cursor_visible = shown == "visible";
      has_cursor = true;
    } else if (keyword == "legend") {
      std::string letter;
      words >> letter;
      // A letter cannot be a space either, as >> skips blanks.
      if (letter.size() != 1 || letter[0] == '|') reader.fail("a legend needs one letter");
      const int foreground = read_int(reader, words, 0, 63, "a display colour");
      const int background = read_int(reader, words, 0, 63, "a display colour");
      legend[letter[0]] = {static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)};
    } else if (keyword == "text") {
      text_rows = read_rows(reader, columns);
    } else if (keyword == "colours") {
      colour_rows = read_rows(reader, columns);
    } else {
      reader.fail("unknown line: " + line);
    }
  }
  if (!has_cursor) reader.fail("no cursor line");
  if (text_rows.empty()) reader.fail("no text rows");
  // With equal row counts here and equal widths from read_rows, the loops below can index both
  // lists by the same row and column.
  if (colour_rows.size() != text_rows.size()) {
    reader.fail("expected as many colour rows as text rows (" + std::to_string(text_rows.size()) +
                ")");
  }

  ScreenImage& image = golden.image;
  image.columns = columns;
  image.rows = static_cast<int>(text_rows.size());
  image.cells.assign(static_cast<size_t>(image.columns) * image.rows, SeenCell{});
  for (int row = 1; row <= image.rows; ++row) {
    for (int column = 1; column <= image.columns; ++column) {
      const char letter = colour_rows[row - 1][column - 1];
      const auto colours = legend.find(letter);
      if (colours == legend.end()) {
        // The reader is already at the end of the file, so the message itself names the screen
        // row.
        reader.fail("colour letter '" + std::string(1, letter) + "' at row " + std::to_string(row) +
                    " has no legend");
      }
      image.at(row, column) = SeenCell{static_cast<uint8_t>(text_rows[row - 1][column - 1]),
                                       colours->second.first, colours->second.second};
    }
  }
  return golden;
}

std::string golden_dir() { return QUIBBLETRAP_GOLDEN_DIR; }

namespace {

std::string colour_text(const SeenCell& cell) {
  return std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
}

std::string cursor_text(const ScreenImage& image) {
  return "row " + std::to_string(image.cursor_row) + ", column " +
         std::to_string(image.cursor_column) + (image.cursor_visible ? ", visible" : ", hidden");
}

bool same_colours(const SeenCell& a, const SeenCell& b) {
  return a.foreground == b.foreground && a.background == b.background;
}

// One row's differences: both texts with a marker under each differing
// character, then the colour differences as runs of columns.
void describe_row(const ScreenImage& expected, const ScreenImage& actual, int row,
                  std::ostringstream& out) {
  std::string marks(static_cast<size_t>(expected.columns), ' ');
  bool text_differs = false;
  for (int column = 1; column <= expected.columns; ++column) {
    if (expected.at(row, column).code != actual.at(row, column).code) {
      marks[column - 1] = '^';
      text_differs = true;
    }
  }
  std::ostringstream colours;
  for (int column = 1; column <= expected.columns;) {
    const SeenCell& want = expected.at(row, column);
    const SeenCell& got = actual.at(row, column);
    int last = column;
    // A run goes on only while both the expected and the actual colours stay the same, so one line
    // can speak for all its columns. If columns 5-7 show 7 on 1 and column 8 shows 7 on 4 where 7
    // on 0 is expected, two lines come out: 5-7 and 8-8.
    while (last < expected.columns && same_colours(expected.at(row, last + 1), want) &&
           same_colours(actual.at(row, last + 1), got)) {
      ++last;
    }
    if (!same_colours(want, got)) {
      colours << "  columns " << column << "-" << last << ": expected colours " << colour_text(want)
              << ", actual " << colour_text(got) << "\n";
    }
    column = last + 1;
  }
  const std::string colour_lines = colours.str();
  // Equal rows add nothing, which is what leaves the result of differences empty for equal images.
  if (!text_differs && colour_lines.empty()) return;
  out << "row " << row << ":\n";
  if (text_differs) {
    // Both labels with their bar are 12 characters long, as is the blank before the marks, so each
    // '^' falls under its column.
    out << "  expected |" << expected.row_text(row) << "|\n"
        << "  actual   |" << actual.row_text(row) << "|\n"
        << "            " << marks << "\n";
  }
  out << colour_lines;
}

}  // namespace

std::string differences(const ScreenImage& expected, const ScreenImage& actual) {
  std::ostringstream out;
  // Stops here on unequal sizes: the row comparison uses the expected size for both images and
  // could index past the cells of the smaller.
  if (expected.columns != actual.columns || expected.rows != actual.rows) {
    out << "size: expected " << expected.columns << "x" << expected.rows << ", actual "
        << actual.columns << "x" << actual.rows << "\n";
    return out.str();
  }
  if (expected.cursor_row != actual.cursor_row || expected.cursor_column != actual.cursor_column ||
      expected.cursor_visible != actual.cursor_visible) {
    out << "cursor: expected " << cursor_text(expected) << ", actual " << cursor_text(actual)
        << "\n";
  }
  for (int row = 1; row <= expected.rows; ++row) describe_row(expected, actual, row, out);
  return out.str();
}

}  // namespace support
