/*
 * Builds the number text that tests compare the console's output with, working on decimal
 * characters instead of binary arithmetic. The float overload has the C library print the exact
 * digits, then passes them on to be rounded to seven digits and laid out either plainly or with an
 * exponent.
 */
#include "tests/console/decimal_reference.hpp"

#include <cstdio>
#include <cstdlib>

namespace numbers_test {

size_t reference_number_text(bool negative, std::string_view digits, int point,
                             char (&out)[reference_capacity]) {
  size_t length = 0;
  const auto put = [&](char c) { out[length++] = c; };
  if (digits.empty()) {
    put(' ');
    put('0');
    return length;
  }
  char kept[8] = "0000000";
  // Short input keeps its trailing zeros here; the loop that sets n drops them again.
  for (size_t i = 0; i < 7 && i < digits.size(); ++i) kept[i] = digits[i];
  if (digits.size() > 7 && digits[7] >= '5') {
    // A carry turns nines into zeros. If all seven were nines, as in 99999995, the digits become
    // 1000000 and the point moves one place right.
    int i = 6;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept[0] = '1';
      ++point;
    } else {
      ++kept[i];
    }
  }
  int n = 7;
  while (n > 1 && kept[n - 1] == '0') --n;

  const int e = point - n;  // the value is kept * 10^e
  put(negative ? '-' : ' ');
  // Plain layout needs at most seven places. Digits "1" with point 8 give n = 1 and e = 7, so n +
  // e = 8 and the text is 1E+07; point -6 gives e = -7 and .0000001.
  if (e < -7 || e > 7 || n + e > 7) {
    const int x = e + n - 1;
    put(kept[0]);
    if (n > 1) put('.');
    for (int i = 1; i < n; ++i) put(kept[i]);
    put('E');
    put(x < 0 ? '-' : '+');
    put(static_cast<char>('0' + std::abs(x) / 10));
    put(static_cast<char>('0' + std::abs(x) % 10));
  } else if (point >= n) {
    for (int i = 0; i < n; ++i) put(kept[i]);
    for (int i = n; i < point; ++i) put('0');
  } else if (point > 0) {
    for (int i = 0; i < point; ++i) put(kept[i]);
    put('.');
    for (int i = point; i < n; ++i) put(kept[i]);
  } else {
    put('.');
    for (int i = point; i < 0; ++i) put('0');
    for (int i = 0; i < n; ++i) put(kept[i]);
  }
  return length;
}

std::string reference_number_text(bool negative, std::string_view digits, int point) {
  char out[reference_capacity];
  return {out, reference_number_text(negative, digits, point, out)};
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
  // printf writes d.ddd while this layout counts from 0.ddd, hence the exponent plus one.
  return reference_number_text(negative, digits, exponent + 1);
}

}  // namespace numbers_test
