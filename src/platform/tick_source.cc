/*
 * Delivers timer ticks to one handler, from a thread of its own or from a fake clock's advances.
 * The real source has a thread only while a handler is set and ticks are needed; Start, Stop and
 * SetNeeded start or join it. The mutex guards the handler and the stop flag, which that thread
 * shares.
 */
#include "platform/tick_source.h"

#include <chrono>

namespace mx::platform {

void RealTickSource::Start(std::function<void()> handler) {
  StopThread();
  {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
  }
  if (needed_) StartThread();
}

void RealTickSource::Stop() {
  StopThread();
  std::lock_guard lock(mu_);
  handler_ = nullptr;
}

void RealTickSource::SetNeeded(bool needed) {
  needed_ = needed;
  if (!needed) return StopThread();
  bool have_handler;
  {
    std::lock_guard lock(mu_);
    have_handler = static_cast<bool>(handler_);
  }
  if (have_handler && !thread_.joinable()) StartThread();
}

bool RealTickSource::Running() const {
  return thread_.joinable();
}

void RealTickSource::StartThread() {
  {
    std::lock_guard lock(mu_);
    if (!handler_) return;
    stop_ = false;
  }
  thread_ = std::thread([this] { Run(); });
}

void RealTickSource::StopThread() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();  // out of its wait at once, not at the next tick
  // Joined without mu_ held, since Run must retake it to end; this also waits out a handler in
  // progress.
  if (thread_.joinable()) thread_.join();
}

void RealTickSource::Run() {
  using namespace std::chrono;
  auto next = steady_clock::now();
  std::unique_lock lock(mu_);
  for (;;) {
    // Counted from the last deadline, not from now, so a slow handler does not make later ticks
    // drift.
    next += microseconds(kTickPeriodUs);
    if (cv_.wait_until(lock, next, [this] { return stop_; })) return;
    std::function<void()> h = handler_;
    lock.unlock();
    if (h) h();
    lock.lock();
    if (stop_) return;
  }
}

FakeTickSource::FakeTickSource(FakeClock& clock) {
  clock.AddObserver([this](int64_t from, int64_t to) { OnAdvance(from, to); });
}

void FakeTickSource::Start(std::function<void()> handler) {
  handler_ = std::move(handler);
}

void FakeTickSource::Stop() {
  handler_ = nullptr;
}

void FakeTickSource::OnAdvance(int64_t from_ms, int64_t to_ms) {
  // Ticks fall on multiples of the period since time 0.
  int64_t first = (from_ms * 1000) / kTickPeriodUs + 1;
  // From 0 to 110 ms, first is 1 and last is 2: two ticks. The next advance begins at tick 3.
  int64_t last = (to_ms * 1000) / kTickPeriodUs;
  for (int64_t t = first; t <= last && Running(); ++t) {
    ++delivered_;
    std::function<void()> h = handler_;  // the handler may replace itself
    h();
  }
}

}  // namespace mx::platform
