// Time seam: the machine's local date and time, a monotonic millisecond count, and delays.
// The fake clock moves only when told (or when the program sleeps on it), and delivers the
// timer ticks of a FakeTickSource as its time passes, so timed behaviour is tested exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace mx::platform {

struct DateTime {
  int year = 1992, month = 1, day = 1;  // full year
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;  // local time
  virtual int64_t MonotonicMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

class RealClock : public Clock {
 public:
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override;
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = {});
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override { Advance(ms); }

  // Moves time forward; observers (the fake tick source) run on this thread as it passes.
  void Advance(int64_t ms);
  void SetNow(DateTime now);
  void AddObserver(std::function<void(int64_t from_ms, int64_t to_ms)> fn);

 private:
  std::mutex mu_;
  int64_t start_epoch_s_;  // seconds since 1970 of the starting wall time, as if UTC
  int64_t ms_ = 0;
  std::vector<std::function<void(int64_t, int64_t)>> observers_;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int* year, int* month, int* day);

}  // namespace mx::platform
