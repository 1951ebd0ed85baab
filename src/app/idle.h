// The two key waits of the program. Both block in the console's poll until a key, a serial
// byte or the next timed duty that is due; idle passes are counted in elapsed milliseconds, so
// the idle threshold of 800 redraws the clock about every 0.8 s. A wait wakes at the
// threshold only while a duty there is wanted (the clock with Autopilot on, the periodic radio
// poll); otherwise it sleeps until a key or a byte comes.
//  - WaitKey (fixed windows, the browser): packet receive and the clock.
//  - IdleHook (the field editors): packet receive, contacts from WSJT-X, radio
//    auto-information, the periodic radio poll, the clock, and unblanking the display when a
//    key arrives.
// The program's pause (Station::serving_pause) is here too: it takes packet bytes and leaves
// keys waiting.
#pragma once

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
  virtual int PacketFd() { return -1; }  // the packet port's, while PacketIdle takes its bytes
  virtual void PacketIdle() {}           // the waiting TNC bytes, when the TNC is enabled
  virtual void RadioAutoInfo() {}        // collect radio reports, redisplay on change
  virtual void PeriodicRadioPoll() {}    // family T with the variant set
  virtual bool RadioPollWanted() { return false; }  // PeriodicRadioPoll would read the radio
  virtual void UpdateClock() {}                     // date and time fields from the clock
  virtual void Unblank() {}  // restore a blanked display, swallowing the waking key
  // The datagram socket of contacts from other programs (WSJT-X), served by IdleHook only, and
  // only while DatagramFd gives a descriptor.
  virtual int DatagramFd() { return -1; }
  virtual void DatagramIdle() {}
};

class KeyWaits {
 public:
  // Installs the pause in the station (removed again by the destructor).
  KeyWaits(Station& station, IdleDuties& duties);
  ~KeyWaits();
  KeyWaits(const KeyWaits&) = delete;
  KeyWaits& operator=(const KeyWaits&) = delete;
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

  // One blocking wait, at most until the idle counter reaches its threshold when a duty
  // there is wanted, also woken by extra_fd when it is one; returns true when a key is ready.
  bool WaitOnce(bool threshold_wanted, int extra_fd = -1);
  // Waits ms taking packet bytes; keys stay queued.
  void Pause(int ms);
  bool CountPass();  // true when the idle counter reached the threshold (and was reset)

  Station& station_;
  IdleDuties& duties_;
  WaitKeyImpl wait_key_{*this};
  IdleReadImpl idle_read_{*this};
  int64_t last_ms_ = -1;
};

}  // namespace mx::app
