// The PC timer tick: 18.2 ticks a second delivered to one handler, only while something needs
// them (the ID timer on): an idle program with nothing counting gets no tick at all. The real
// source runs its own thread while it delivers (so a countdown keeps going while the program is
// busy) and has none otherwise; the fake delivers the ticks on the test's thread as its
// FakeClock advances. The handler must lock what it touches. The program's thread makes every
// call.
#pragma once

#include <condition_variable>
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
  // Makes handler the one the ticks go to (replacing any earlier one).
  virtual void Start(std::function<void()> handler) = 0;
  // Removes the handler; when it returns, the handler is not running and will not run again.
  virtual void Stop() = 0;
  // Whether anything needs the ticks now. They are delivered only while a handler is set and
  // they are needed; switching the need off stops them at once (the handler is kept).
  virtual void SetNeeded(bool needed) = 0;
  // Ticks are being delivered (a handler is set and they are needed).
  virtual bool Running() const = 0;
};

class RealTickSource : public TickSource {
 public:
  RealTickSource() = default;
  ~RealTickSource() override { Stop(); }
  RealTickSource(const RealTickSource&) = delete;
  RealTickSource& operator=(const RealTickSource&) = delete;
  void Start(std::function<void()> handler) override;
  void Stop() override;
  void SetNeeded(bool needed) override;
  bool Running() const override;

 private:
  void Run();
  void StartThread();
  void StopThread();
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::function<void()> handler_;
  bool needed_ = false;
  bool stop_ = false;  // asks the thread to end, guarded by mu_
  std::thread thread_;
};

class FakeTickSource : public TickSource {
 public:
  explicit FakeTickSource(FakeClock& clock);
  void Start(std::function<void()> handler) override;
  void Stop() override;
  void SetNeeded(bool needed) override { needed_ = needed; }
  bool Running() const override { return handler_ && needed_; }
  int64_t TicksDelivered() const { return delivered_; }

 private:
  void OnAdvance(int64_t from_ms, int64_t to_ms);
  std::function<void()> handler_;
  bool needed_ = false;
  int64_t delivered_ = 0;
};

}  // namespace mx::platform
