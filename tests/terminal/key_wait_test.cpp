#include "platform/terminal/key_wait.hpp"

#include <gtest/gtest.h>

namespace {

using terminal::KeyWaitPolicy;

TEST(KeyWait, SleepTimeoutUntilADeadline) {
  EXPECT_EQ(terminal::sleep_timeout_ms(std::nullopt, 1000), -1);  // no limit
  EXPECT_EQ(terminal::sleep_timeout_ms(1150, 1000), 150);
  EXPECT_EQ(terminal::sleep_timeout_ms(1000, 1000), 0);
  EXPECT_EQ(terminal::sleep_timeout_ms(900, 1000), 0);  // already due
}

// Quick polls first; then the poll sleeps without a limit, or only until
// held bytes fall due; a key starts the count again.
TEST(KeyWait, SleepsOnlyAfterARunOfEmptyPollsAndThenWithoutALimit) {
  KeyWaitPolicy policy;
  for (int i = 1; i < KeyWaitPolicy::empty_polls_before_sleeping; ++i) {
    ASSERT_EQ(policy.sleep_after_empty_poll(std::nullopt, 0), 0) << "poll " << i;
  }
  EXPECT_EQ(policy.sleep_after_empty_poll(std::nullopt, 0), -1);
  EXPECT_EQ(policy.sleep_after_empty_poll(std::nullopt, 0), -1);
  EXPECT_EQ(policy.sleep_after_empty_poll(int64_t{130}, 100), 30);
  for (int i = 0; i < 100000; ++i) policy.sleep_after_empty_poll(std::nullopt, 0);
  EXPECT_EQ(policy.sleep_after_empty_poll(std::nullopt, 0), -1);  // however long the wait
  policy.key_found();
  EXPECT_EQ(policy.sleep_after_empty_poll(std::nullopt, 0), 0);
}

}  // namespace
