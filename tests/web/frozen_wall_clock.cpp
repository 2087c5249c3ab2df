// Preloaded into a browser and every process it starts: the wall clock
// reads FROZEN_WALL_CLOCK_SECONDS (seconds since the epoch, UTC) at all
// times, and every other clock runs as usual. A timed wait on a condition
// whose deadline was reckoned from the frozen clock is moved by the real
// clock's lead, so it lasts as long as it was meant to instead of ending at
// once and spinning. It keeps no state beyond two values that any thread may
// fill in, so a process whose threads start before it is loaded, or call it
// at any moment, cannot block in it.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>

namespace {

// The frozen reading, taken from the environment on first use. Threads that
// race to take it all store the same value.
time_t frozenSeconds() {
  static time_t seconds = -1;
  time_t known = __atomic_load_n(&seconds, __ATOMIC_RELAXED);
  if (known < 0) {
    const char* text = std::getenv("FROZEN_WALL_CLOCK_SECONDS");
    known = text == nullptr ? 0 : static_cast<time_t>(std::strtoll(text, nullptr, 10));
    __atomic_store_n(&seconds, known, __ATOMIC_RELAXED);
  }
  return known;
}

// The C library's own `name`, found on first use.
template <typename Function>
Function real(Function* cache, const char* name) {
  Function known = __atomic_load_n(cache, __ATOMIC_RELAXED);
  if (known == nullptr) {
    known = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    __atomic_store_n(cache, known, __ATOMIC_RELAXED);
  }
  return known;
}

using ClockGettime = int (*)(clockid_t, timespec*);
using CondTimedwait = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);

int realClockGettime(clockid_t clock, timespec* reading) {
  static ClockGettime cache = nullptr;
  return real(&cache, "clock_gettime")(clock, reading);
}

// A deadline within this many seconds of the frozen reading was reckoned
// from the wall clock; one on the monotonic clock (seconds since boot) is far
// below it.
constexpr time_t wallDeadlineWindow = 100'000'000;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int clock_gettime(clockid_t clock,
                                                         timespec* reading) noexcept {
  if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE)
    return realClockGettime(clock, reading);
  reading->tv_sec = frozenSeconds();
  reading->tv_nsec = 0;
  return 0;
}

__attribute__((visibility("default"))) int gettimeofday(timeval* reading, void* /*zone*/) noexcept {
  reading->tv_sec = frozenSeconds();
  reading->tv_usec = 0;
  return 0;
}

__attribute__((visibility("default"))) time_t time(time_t* reading) noexcept {
  const time_t now = frozenSeconds();
  if (reading != nullptr) *reading = now;
  return now;
}

__attribute__((visibility("default"))) int pthread_cond_timedwait(pthread_cond_t* condition,
                                                                  pthread_mutex_t* mutex,
                                                                  const timespec* deadline) {
  static CondTimedwait cache = nullptr;
  const CondTimedwait wait = real(&cache, "pthread_cond_timedwait");
  const time_t frozen = frozenSeconds();
  if (deadline->tv_sec < frozen - wallDeadlineWindow) return wait(condition, mutex, deadline);
  timespec now{};
  realClockGettime(CLOCK_REALTIME, &now);
  timespec moved = *deadline;
  moved.tv_sec += now.tv_sec - frozen;
  moved.tv_nsec += now.tv_nsec;
  if (moved.tv_nsec >= 1'000'000'000) {
    moved.tv_sec += 1;
    moved.tv_nsec -= 1'000'000'000;
  }
  return wait(condition, mutex, &moved);
}

}  // extern "C"
