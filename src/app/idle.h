// The two key waits of the program. Both block in the console's poll until a key, a serial
// byte or the next timed duty; idle passes are counted in elapsed milliseconds, so the idle
// threshold of 800 redraws the clock about every 0.8 s and an idle program wakes about once
// a second.
//  - WaitKey (fixed windows, the browser): packet receive and the clock.
//  - IdleHook (the field editors): packet receive, radio auto-information, the periodic radio
//    poll, the clock, and unblanking the display when a key arrives.
#pragma once

#include <stdexcept>
#include <vector>

#include "windows/window_stack.h"

namespace mx {
struct Station;
}

namespace mx::app {

// The work done between keys; the program's implementation calls the subsystems, tests fake it.
class IdleDuties {
 public:
  virtual ~IdleDuties() = default;
  virtual std::vector<int> WaitFds() { return {}; }  // serial descriptors worth waking for
  virtual void PacketIdle() {}        // the waiting TNC bytes, when the TNC is enabled
  virtual void RadioAutoInfo() {}     // collect radio reports, redisplay on change
  virtual void PeriodicRadioPoll() {} // family T with the variant set
  virtual void UpdateClock() {}       // date and time fields from the clock
  virtual void Unblank() {}           // restore a blanked display, swallowing the waking key
};

// A signal asked the program to end; it unwinds to the exit handler.
struct QuitRequested : std::runtime_error {
  QuitRequested() : std::runtime_error("termination requested") {}
};

class KeyWaits {
 public:
  KeyWaits(Station& station, IdleDuties& duties);
  display::KeyWaiter& WaitKey() { return wait_key_; }
  display::KeyWaiter& IdleRead() { return idle_read_; }

 private:
  class WaitKeyImpl : public display::KeyWaiter {
   public:
    explicit WaitKeyImpl(KeyWaits& w) : w_(w) {}
    platform::KeyWord WaitKey() override;
   private:
    KeyWaits& w_;
  };
  class IdleReadImpl : public display::KeyWaiter {
   public:
    explicit IdleReadImpl(KeyWaits& w) : w_(w) {}
    platform::KeyWord WaitKey() override;
   private:
    KeyWaits& w_;
  };

  // One blocking wait; returns true when a key is ready. Counts the elapsed milliseconds.
  bool WaitOnce();
  bool CountPass();  // true when the idle counter reached the threshold (and was reset)

  Station& station_;
  IdleDuties& duties_;
  WaitKeyImpl wait_key_{*this};
  IdleReadImpl idle_read_{*this};
  int64_t last_ms_ = -1;
};

}  // namespace mx::app
