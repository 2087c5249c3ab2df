// Everything the program may call on the text console.
#pragma once

#include "console/clock.hpp"
#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/number_text.hpp"
#include "console/program.hpp"
#include "console/random.hpp"
#include "console/text_output.hpp"
