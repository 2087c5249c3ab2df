// Which presses close the reveal, on the system's wrapping tick count.
#include "platform/windows/reveal_hold.hpp"

#include <gtest/gtest.h>

namespace win {
namespace {

struct Press {
  uint32_t shown, pressed;
  bool repeat;
  bool closes;
};

TEST(RevealHold, OnlyANewPressFromOneAndAHalfSecondsOnCloses) {
  const Press presses[] = {
      {10'000, 10'000, false, false},  // the second key of a double press
      {10'000, 11'499, false, false},
      {10'000, 11'500, false, true},
      {10'000, 40'000, false, true},
      {10'000, 40'000, true, false},               // a key still held from the run
      {10'000, 9'990, false, false},               // typed before the reveal, taken after it
      {0xFFFF'FF00U, 0x0000'0100U, false, false},  // across the wrap, 512 ms on
      {0xFFFF'FF00U, 0x0000'0600U, false, true},   // and 1,792 ms on
  };
  for (const Press& p : presses) {
    EXPECT_EQ(press_closes_reveal(p.shown, p.pressed, p.repeat), p.closes)
        << "shown at " << p.shown << ", pressed at " << p.pressed << (p.repeat ? ", a repeat" : "");
  }
}

}  // namespace
}  // namespace win
