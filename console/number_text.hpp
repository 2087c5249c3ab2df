// The display text of a single-precision number.
#pragma once

#include "console/number.hpp"
#include "console/text.hpp"

namespace console {

// A sign position ("-" or a blank), then the magnitude rounded half up to 7
// significant digits: fixed form, or scientific form (1E+07, 1.5E-08) for
// values that would need more than 7 digits or a decimal exponent past +-7.
// Zero of either sign is " 0"; infinities are " INF" and "-INF", and every
// NaN is " NAN".
ShortText number_text(Single value);

}  // namespace console
