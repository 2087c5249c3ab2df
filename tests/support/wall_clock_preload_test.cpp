// The wall-clock library, linked in ahead of the C library as it is
// preloaded into a program. Run twice: with the clock standing still at a
// reading with hundredths, and with it running on from a reading taken when
// the real clock read 1 s past the epoch. Either way the monotonic clock
// runs, and a wait whose deadline is reckoned from the wall clock lasts as
// long as it says instead of ending at once or lasting years.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {

// Set by the tests' environment.
constexpr time_t reads = 1768435624;
constexpr long reads_nanoseconds = 370'000'000;
constexpr time_t runs_from = 1;

int64_t nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000L + t.tv_nsec; }

// The kernel's own wall clock, which the library cannot see.
int64_t real_wall_clock() {
  timespec now{};
  syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

TEST(StandingWallClock, EveryWallClockReadsTheSetTimeWhileMonotonicRuns) {
  timespec startedAt{};
  clock_gettime(CLOCK_MONOTONIC, &startedAt);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const clockid_t clock : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE}) {
    timespec wall{};
    ASSERT_EQ(clock_gettime(clock, &wall), 0);
    EXPECT_EQ(wall.tv_sec, reads);
    EXPECT_EQ(wall.tv_nsec, reads_nanoseconds);
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  EXPECT_EQ(tv.tv_sec, reads);
  EXPECT_EQ(tv.tv_usec, reads_nanoseconds / 1000);
  EXPECT_EQ(time(nullptr), reads);
  timespec later{};
  clock_gettime(CLOCK_MONOTONIC, &later);
  EXPECT_GT(nanoseconds(later), nanoseconds(startedAt));
}

TEST(RunningWallClock, EveryWallClockRunsOnFromTheSetTime) {
  // The library's reading must lie between the kernel's readings just
  // before and just after it, shifted by the set time's lead.
  const int64_t shift = reads * 1'000'000'000L + reads_nanoseconds - runs_from * 1'000'000'000L;
  const auto expect_between = [shift](int64_t before, int64_t reading, int64_t after) {
    EXPECT_GE(reading, before + shift);
    EXPECT_LE(reading, after + shift);
  };
  for (const clockid_t clock : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE}) {
    const int64_t before = real_wall_clock();
    timespec wall{};
    ASSERT_EQ(clock_gettime(clock, &wall), 0);
    expect_between(before, nanoseconds(wall), real_wall_clock());
  }
  int64_t before = real_wall_clock();
  timeval tv{};
  gettimeofday(&tv, nullptr);
  expect_between(before - 1000, tv.tv_sec * 1'000'000'000L + tv.tv_usec * 1000L, real_wall_clock());
  before = real_wall_clock();
  const int64_t seconds = time(nullptr);
  expect_between(before - 1'000'000'000L, seconds * 1'000'000'000L, real_wall_clock());
}

// Shared by both runs: a 300 ms wait reckoned from the wall clock.
void expect_wait_lasts_its_length() {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_nsec += 300'000'000;
  if (deadline.tv_nsec >= 1'000'000'000) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000;
  }
  const auto startedAt = std::chrono::steady_clock::now();
  pthread_mutex_lock(&mutex);
  int result = 0;
  while (result == 0) result = pthread_cond_timedwait(&condition, &mutex, &deadline);
  pthread_mutex_unlock(&mutex);
  EXPECT_EQ(result, ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - startedAt, std::chrono::milliseconds(250));
}

TEST(StandingWallClock, WaitReckonedFromItLastsItsLength) { expect_wait_lasts_its_length(); }
TEST(RunningWallClock, WaitReckonedFromItLastsItsLength) { expect_wait_lasts_its_length(); }

}  // namespace
