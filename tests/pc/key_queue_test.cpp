// The machines' key queue: oldest first, across the end of its ring, and a
// full queue drops the newest press rather than an older one.
#include "platform/pc/key_queue.hpp"

#include <gtest/gtest.h>

namespace {

console::KeyPress press(int n) { return {static_cast<uint8_t>(n), static_cast<uint8_t>(n + 1)}; }

TEST(KeyQueue, GivesPressesInOrderAndDropsOnlyWhenFull) {
  pc::KeyQueue<3> queue;
  console::KeyPress taken;
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.pop(taken));
  // Round the ring twice, so that its end is crossed.
  for (int n = 0; n < 6; ++n) {
    ASSERT_TRUE(queue.push(press(n)));
    ASSERT_TRUE(queue.pop(taken));
    EXPECT_EQ(taken.character, n);
    EXPECT_EQ(taken.key, n + 1);
  }
  for (int n = 10; n < 13; ++n) ASSERT_TRUE(queue.push(press(n)));
  EXPECT_FALSE(queue.push(press(99)));
  for (int n = 10; n < 13; ++n) {
    ASSERT_TRUE(queue.pop(taken));
    EXPECT_EQ(taken.character, n);
  }
  EXPECT_FALSE(queue.pop(taken));
  EXPECT_TRUE(queue.empty());
}

TEST(KeyQueue, ClearDiscardsEveryWaitingPress) {
  pc::KeyQueue<4> queue;
  queue.push(press(1));
  queue.push(press(2));
  queue.clear();
  console::KeyPress taken;
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.pop(taken));
  queue.push(press(3));
  ASSERT_TRUE(queue.pop(taken));
  EXPECT_EQ(taken.character, 3);
}

}  // namespace
