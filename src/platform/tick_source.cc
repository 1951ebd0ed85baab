#include "platform/tick_source.h"

#include <time.h>

namespace mx::platform {

void RealTickSource::Start(std::function<void()> handler) {
  Stop();
  {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
  }
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

void RealTickSource::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void RealTickSource::Run() {
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (running_) {
    next.tv_nsec += kTickPeriodUs * 1000;
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (!running_) break;
    std::function<void()> h;
    {
      std::lock_guard lock(mu_);
      h = handler_;
    }
    if (h) h();
  }
}

FakeTickSource::FakeTickSource(FakeClock& clock) {
  clock.AddObserver([this](int64_t from, int64_t to) { OnAdvance(from, to); });
}

void FakeTickSource::Start(std::function<void()> handler) {
  handler_ = std::move(handler);
  running_ = true;
}

void FakeTickSource::Stop() { running_ = false; }

void FakeTickSource::OnAdvance(int64_t from_ms, int64_t to_ms) {
  // Ticks fall on multiples of the period since time 0.
  int64_t first = (from_ms * 1000) / kTickPeriodUs + 1;
  int64_t last = (to_ms * 1000) / kTickPeriodUs;
  for (int64_t t = first; t <= last && running_; ++t) {
    ++delivered_;
    if (handler_) handler_();
  }
}

}  // namespace mx::platform
