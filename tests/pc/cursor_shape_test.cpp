// The cursor's scan lines from its start and stop, as every machine draws it.
#include "platform/pc/cursor_shape.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CursorShape, LinesCoveredInTheSixteenLineCell) {
  struct Case {
    uint8_t start = 0, stop = 0;
    pc::CursorLines lines;
    bool block = false;
  };
  const Case cases[] = {
      {7, 7, {14, 15}, false},                           // the text mode's default underline
      {6, 7, {12, 15}, false},   {4, 7, {8, 15}, true},  // half the cell
      {0, 7, {0, 15}, true},                             // the whole cell
      {0, 0, {0, 1}, false},     {7, 8, {7, 8}, false},  // an end past 7: lines of the 16-line cell
      {12, 13, {12, 13}, false}, {13, 31, {13, 15}, false},  // nothing below line 15
      {0, 15, {0, 15}, true},    {15, 15, {15, 15}, false},
      {16, 31, {}, false},  // starts below the cell
      {5, 3, {}, false},    // a start after the stop: no cursor
      {31, 0, {}, false},        {8, 7, {}, false},
  };
  for (const Case& c : cases) {
    const pc::CursorLines lines = pc::cursor_lines(c.start, c.stop);
    EXPECT_EQ(lines, c.lines) << int{c.start} << "," << int{c.stop} << ": " << lines.first << "-"
                              << lines.last;
    EXPECT_EQ(pc::cursor_is_block(lines), c.block) << int{c.start} << "," << int{c.stop};
  }
}

}  // namespace
