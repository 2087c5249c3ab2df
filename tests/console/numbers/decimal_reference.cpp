/*
 * Derives the expected number text purely by string work on decimal digits. The float overload
 * prints the value exactly, strips sign, point and exponent, and hands the digits to the other
 * overload, which rounds half up to seven digits, drops trailing zeros and picks a layout.
 */
#include "tests/console/numbers/decimal_reference.hpp"

#include <cstdio>
#include <cstdlib>

namespace numbers_test {

std::string reference_number_text(bool negative, const std::string& digits, int point) {
  if (digits.empty()) return " 0";
  std::string kept = digits.substr(0, 7);
  kept.resize(7, '0');
  if (digits.size() > 7 && digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept = "1000000";
      ++point;
    } else {
      ++kept[i];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  const int n = static_cast<int>(kept.size());
  const int e = point - n;  // the value is kept * 10^e
  std::string text = negative ? "-" : " ";
  // Digits "1" with point -6 give e = -7 and print as .0000001; point -7 gives e = -8 and 1E-08.
  if (e < -7 || e > 7 || n + e > 7) {
    const int x = e + n - 1;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", x < 0 ? '-' : '+', std::abs(x));
    text += kept.substr(0, 1);
    if (n > 1) text += "." + kept.substr(1);
    return text + exponent;
  }
  if (point >= n) return text + kept + std::string(point - n, '0');
  if (point > 0) return text + kept.substr(0, point) + "." + kept.substr(point);
  return text + "." + std::string(-point, '0') + kept;
}

std::string reference_number_text(float value) {
  // 120 digits after the point are more than any float's exact expansion
  // needs (at most 112 significant digits), so nothing is rounded here.
  char printed[160];
  std::snprintf(printed, sizeof printed, "%.120e", static_cast<double>(value));
  const char* p = printed;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::string digits;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  if (digits.find_first_not_of('0') == std::string::npos) return " 0";
  // The C library prints d.ddd but the digits are read as 0.dddd, hence the + 1: 12.5 prints as
  // 1.25e+01 and gets point 2.
  return reference_number_text(negative, digits, exponent + 1);
}

}  // namespace numbers_test
