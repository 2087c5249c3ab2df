// The time of day and the conversions the program applies to it.
#pragma once

#include "console/number.hpp"
#include "console/text.hpp"
#include "console/types.hpp"

namespace console {

// "HH:MM:SS", rounded to the nearest second; the last half second of the day
// reads 24:00:00.
ShortText time_text();
ShortText time_text(const ClockReading& reading);

// Seconds since midnight with hundredths, as the nearest single.
Single seconds_since_midnight();
Single seconds_since_midnight(const ClockReading& reading);

// The value of a text of decimal digits, as the nearest double (ties to even;
// past the largest double, infinity). Characters other than digits are not
// part of a number: the value stops at the first of them, so a text that does
// not start with a digit gives 0.
Double text_to_number(TextView text);

}  // namespace console
