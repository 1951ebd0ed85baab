/*
 * Supplies wall time, monotonic milliseconds and delays, either from the system or from a counter
 * that moves only on request. FakeClock keeps a starting second and the milliseconds passed since,
 * and derives the date through the two day-count functions. Its mutex guards both values and the
 * observer list, but is released before observers run.
 */
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

namespace mx::platform {

// Years are counted from March, so a leap day falls at the year's end, and grouped in eras of 400
// years, 146097 days each. 1970-01-01 becomes year 1969, era 4, year 369 of the era, day 306:
// 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so the 399 makes negative years round down: -1 gives era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// is January 1; January and February then add one to the year, giving 1970.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

DateTime RealClock::Now() {
  time_t t = time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t RealClock::MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// When a signal interrupts it, nanosleep stores the remaining time back in ts, so the loop sleeps
// only the rest.
void RealClock::SleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec ts {
    ms / 1000, (ms % 1000) * 1000000L
  };
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

FakeClock::FakeClock(DateTime s) {
  start_epoch_s_ =
      DaysFromCivil(s.year, s.month, s.day) * 86400 + s.hour * 3600 + s.minute * 60 + s.second;
}

// Only whole seconds count: 1999 ms after the start the clock shows one second more.
DateTime FakeClock::Now() {
  std::lock_guard lock(mu_);
  int64_t t = start_epoch_s_ + ms_ / 1000;
  int64_t days = t / 86400, secs = t % 86400;
  DateTime out;
  CivilFromDays(days, &out.year, &out.month, &out.day);
  out.hour = static_cast<int>(secs / 3600);
  out.minute = static_cast<int>(secs / 60 % 60);
  out.second = static_cast<int>(secs % 60);
  return out;
}

int64_t FakeClock::MonotonicMs() {
  std::lock_guard lock(mu_);
  return ms_;
}

// Observers run on a copy of the list with the lock released, so they may read the clock or add an
// observer without deadlock. One added meanwhile sees only later advances.
void FakeClock::Advance(int64_t ms) {
  if (ms <= 0) return;
  int64_t from, to;
  std::vector<std::function<void(int64_t, int64_t)>> observers;
  {
    std::lock_guard lock(mu_);
    from = ms_;
    ms_ += ms;
    to = ms_;
    observers = observers_;
  }
  for (auto& fn : observers) fn(from, to);
}

// Subtracts the seconds already passed, so Now returns s at once while MonotonicMs does not jump.
// No observer is called.
void FakeClock::SetNow(DateTime s) {
  std::lock_guard lock(mu_);
  start_epoch_s_ = DaysFromCivil(s.year, s.month, s.day) * 86400 + s.hour * 3600 + s.minute * 60 +
                   s.second - ms_ / 1000;
}

// Nothing removes an observer, so what fn refers to must outlive the last Advance.
void FakeClock::AddObserver(std::function<void(int64_t, int64_t)> fn) {
  std::lock_guard lock(mu_);
  observers_.push_back(std::move(fn));
}

}  // namespace mx::platform
