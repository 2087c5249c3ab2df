// The frozen wall clock, linked in ahead of the C library as it is preloaded
// into the browser: the wall clock stands still while the monotonic one runs,
// and a wait whose deadline is reckoned from the frozen clock lasts as long
// as it says instead of ending at once.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/time.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

constexpr time_t frozen = 1768435624;  // set by the test's environment

TEST(FrozenWallClock, WallClockStandsStillWhileMonotonicRuns) {
  timespec wall{};
  timespec startedAt{};
  clock_gettime(CLOCK_MONOTONIC, &startedAt);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const clockid_t clock : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE}) {
    ASSERT_EQ(clock_gettime(clock, &wall), 0);
    EXPECT_EQ(wall.tv_sec, frozen);
    EXPECT_EQ(wall.tv_nsec, 0);
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  EXPECT_EQ(tv.tv_sec, frozen);
  EXPECT_EQ(time(nullptr), frozen);
  timespec later{};
  clock_gettime(CLOCK_MONOTONIC, &later);
  EXPECT_GT(later.tv_sec * 1'000'000'000L + later.tv_nsec,
            startedAt.tv_sec * 1'000'000'000L + startedAt.tv_nsec);
}

TEST(FrozenWallClock, WaitReckonedFromFrozenClockLastsItsLength) {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_nsec += 300'000'000;
  const auto startedAt = std::chrono::steady_clock::now();
  pthread_mutex_lock(&mutex);
  int result = 0;
  while (result == 0) result = pthread_cond_timedwait(&condition, &mutex, &deadline);
  pthread_mutex_unlock(&mutex);
  EXPECT_EQ(result, ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - startedAt, std::chrono::milliseconds(250));
}

}  // namespace
