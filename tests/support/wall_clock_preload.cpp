// Preloaded into a program and every process it starts: the wall clock
// reads WALL_CLOCK_SECONDS (seconds since the epoch, UTC, with an optional
// fraction: "1709294399.5") and stands still, or, where WALL_CLOCK_RUNS_FROM
// gives the real wall-clock time at which it read that, runs on from there at
// the real rate. Every other clock runs as usual; without WALL_CLOCK_SECONDS
// the wall clock is the real one.
//
// A timed wait on a condition whose deadline was reckoned from this wall
// clock is moved by the real clock's lead, so it lasts as long as it was
// meant to instead of ending at once and spinning, or lasting years.
//
// It keeps no state beyond a few values that any thread may fill in, so a
// process whose threads start before it is loaded, or call it at any moment,
// cannot block in it, and it leaves nothing behind when its process is
// killed.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int64_t nanoseconds_per_second = 1'000'000'000;

// "seconds[.fraction]" as nanoseconds, read without floating point; -1 when
// `text` is missing or holds no number.
int64_t parse_nanoseconds(const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return -1;
  char* rest = nullptr;
  int64_t total = static_cast<int64_t>(std::strtoll(text, &rest, 10)) * nanoseconds_per_second;
  if (*rest == '.') {
    int64_t place = nanoseconds_per_second / 10;
    for (const char* digit = rest + 1; *digit >= '0' && *digit <= '9' && place > 0; ++digit) {
      total += (*digit - '0') * place;
      place /= 10;
    }
  }
  return total;
}

struct Setting {
  int64_t reads;      // what the wall clock reads, in nanoseconds; -1: the real clock
  int64_t runs_from;  // the real reading at which it read that; -1: it stands still
};

// The setting, taken from the environment on first use. Threads that race
// to take it all store the same values, and the flag only after them.
Setting setting() {
  static Setting known{};
  static bool taken = false;
  if (!__atomic_load_n(&taken, __ATOMIC_ACQUIRE)) {
    __atomic_store_n(&known.reads, parse_nanoseconds(std::getenv("WALL_CLOCK_SECONDS")),
                     __ATOMIC_RELAXED);
    __atomic_store_n(&known.runs_from, parse_nanoseconds(std::getenv("WALL_CLOCK_RUNS_FROM")),
                     __ATOMIC_RELAXED);
    __atomic_store_n(&taken, true, __ATOMIC_RELEASE);
  }
  return {__atomic_load_n(&known.reads, __ATOMIC_RELAXED),
          __atomic_load_n(&known.runs_from, __ATOMIC_RELAXED)};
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

int real_clock_gettime(clockid_t clock, timespec* reading) {
  static ClockGettime cache = nullptr;
  return real(&cache, "clock_gettime")(clock, reading);
}

int64_t real_wall_clock() {
  timespec now{};
  real_clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * nanoseconds_per_second + now.tv_nsec;
}

// What the wall clock reads when the real one reads `real_now`.
int64_t wall_clock(const Setting& set, int64_t real_now) {
  if (set.reads < 0) return real_now;
  if (set.runs_from < 0) return set.reads;
  return set.reads + (real_now - set.runs_from);
}

int64_t wall_clock() { return wall_clock(setting(), real_wall_clock()); }

timespec as_timespec(int64_t nanoseconds) {
  return {static_cast<time_t>(nanoseconds / nanoseconds_per_second),
          static_cast<long>(nanoseconds % nanoseconds_per_second)};
}

// A deadline within this many seconds of the wall clock's reading was
// reckoned from it; one on the monotonic clock (seconds since boot) is far
// below it.
constexpr int64_t wall_deadline_window = 100'000'000 * nanoseconds_per_second;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int clock_gettime(clockid_t clock,
                                                         timespec* reading) noexcept {
  if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE)
    return real_clock_gettime(clock, reading);
  *reading = as_timespec(wall_clock());
  return 0;
}

__attribute__((visibility("default"))) int gettimeofday(timeval* reading, void* /*zone*/) noexcept {
  const timespec now = as_timespec(wall_clock());
  reading->tv_sec = now.tv_sec;
  reading->tv_usec = now.tv_nsec / 1000;
  return 0;
}

__attribute__((visibility("default"))) time_t time(time_t* reading) noexcept {
  const time_t now = as_timespec(wall_clock()).tv_sec;
  if (reading != nullptr) *reading = now;
  return now;
}

__attribute__((visibility("default"))) int pthread_cond_timedwait(pthread_cond_t* condition,
                                                                  pthread_mutex_t* mutex,
                                                                  const timespec* deadline) {
  static CondTimedwait cache = nullptr;
  const CondTimedwait wait = real(&cache, "pthread_cond_timedwait");
  const Setting set = setting();
  const int64_t real_now = real_wall_clock();
  const int64_t now = wall_clock(set, real_now);
  const int64_t until = deadline->tv_sec * nanoseconds_per_second + deadline->tv_nsec;
  if (until < now - wall_deadline_window || until > now + wall_deadline_window)
    return wait(condition, mutex, deadline);
  const timespec moved = as_timespec(until + (real_now - now));
  return wait(condition, mutex, &moved);
}

}  // extern "C"
