/*
 * Turns a text index of fixtures into checked cases, one for each line that is neither empty nor
 * starts with '#'. The overload without a path picks the project's own index and leaves the
 * parsing to the other. The first bad line throws, so a caller gets the whole table or none of it.
 */
#include "tests/prank/golden_cases.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "tests/support/screen_image.hpp"

namespace support {

std::vector<FakeScreenCase> load_fake_screen_cases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be opened");
  std::vector<FakeScreenCase> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    FakeScreenCase c;
    int hour = -1, minute = -1, second = -1, hundredths = -1;
    std::string digit;
    // One failed read makes the later ones fail too, so a single test of the stream below catches
    // a short line.
    words >> c.fixture >> hour >> minute >> second >> hundredths >> digit >> c.variant;
    // One character only: "10" would otherwise go through std::stoi as 16.
    const bool digit_ok = digit.size() == 1 && std::isxdigit(static_cast<unsigned char>(digit[0]));
    if (!words || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        hundredths < 0 || hundredths > 99 || !digit_ok || c.variant < 0 || c.variant > 5) {
      std::string message = path + ":" + std::to_string(number) + ": malformed case: ";
      message += line;
      throw std::runtime_error(message);
    }
    c.clock = {static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
               static_cast<uint8_t>(second), static_cast<uint8_t>(hundredths)};
    c.digit = std::stoi(digit, nullptr, 16);
    cases.push_back(c);
  }
  if (cases.empty()) throw std::runtime_error(path + ": no case in the index");
  return cases;
}

std::vector<FakeScreenCase> load_fake_screen_cases() {
  return load_fake_screen_cases(golden_dir() + "/cases");
}

void PrintTo(const FakeScreenCase& c, std::ostream* out) { *out << c.fixture; }

std::string case_name(const FakeScreenCase& c) {
  std::string name = c.fixture.substr(0, c.fixture.find('.'));
  // GoogleTest accepts only letters, digits and '_' in a parameterized test's name.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

}  // namespace support
