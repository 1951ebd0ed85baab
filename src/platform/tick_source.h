// The PC timer tick: 18.2 ticks a second delivered to one handler. The real source runs its own
// thread (so a countdown keeps going while the program is busy); the fake delivers the ticks
// on the test's thread as its FakeClock advances. The handler must lock what it touches.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace mx::platform {

// 65536 / 1193182 seconds: the PC's timer period, in microseconds.
constexpr int64_t kTickPeriodUs = 54925;

class TickSource {
 public:
  virtual ~TickSource() = default;
  // Starts delivering ticks to handler (replacing any earlier one).
  virtual void Start(std::function<void()> handler) = 0;
  // Stops; when it returns, the handler is not running and will not run again.
  virtual void Stop() = 0;
};

class RealTickSource : public TickSource {
 public:
  RealTickSource() = default;
  ~RealTickSource() override { Stop(); }
  RealTickSource(const RealTickSource&) = delete;
  RealTickSource& operator=(const RealTickSource&) = delete;
  void Start(std::function<void()> handler) override;
  void Stop() override;

 private:
  void Run();
  std::mutex mu_;
  std::function<void()> handler_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

class FakeTickSource : public TickSource {
 public:
  explicit FakeTickSource(FakeClock& clock);
  void Start(std::function<void()> handler) override;
  void Stop() override;
  int64_t TicksDelivered() const { return delivered_; }

 private:
  void OnAdvance(int64_t from_ms, int64_t to_ms);
  std::function<void()> handler_;
  bool running_ = false;
  int64_t delivered_ = 0;
};

}  // namespace mx::platform
