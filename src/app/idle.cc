/*
 * Waits for a key while the work between keys goes on. Both WaitKey versions repeat one round
 * until the console has a key: WaitOnce blocks, the duties take what has arrived, and CountPass
 * adds the time gone by and tells when timed work is due. Both share one count, kept in the
 * station's entry state. A quit request leaves a key wait as an exception, while Pause just
 * returns.
 */
#include "app/idle.h"

#include <algorithm>

#include "base/unwind.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx::app {

KeyWaits::KeyWaits(Station& station, IdleDuties& duties) : station_(station), duties_(duties) {
  station_.serving_pause = [this](int ms) { Pause(ms); };
}

// The installed pause captures this object, so it must not stay in the station once the object is
// gone.
KeyWaits::~KeyWaits() {
  station_.serving_pause = nullptr;
}

bool KeyWaits::WaitOnce(bool threshold_wanted, int extra_fd) {
  auto& console = station_.platform.console;
  auto& clock = station_.platform.clock;
  EntryState& e = station_.entry;
  if (last_ms_ < 0) last_ms_ = clock.MonotonicMs();
  int64_t due = -1;  // nothing wanted at the threshold: sleep until a key or a byte
  // With a threshold of 800 and a counter of 300 the wait lasts at most 500 ms. A counter already
  // at the threshold still gives 1 ms, not a poll that returns at once.
  if (threshold_wanted)
    due = std::max<int64_t>(
        e.idle_counter >= e.idle_threshold ? 0 : e.idle_threshold - e.idle_counter, 1);
  std::vector<int> fds = duties_.WaitFds();
  if (extra_fd >= 0) fds.push_back(extra_fd);
  bool key = console.WaitInput(fds, static_cast<int>(due));
  if (console.QuitRequested()) throw QuitRequested();
  return key;
}

void KeyWaits::Pause(int ms) {
  auto& console = station_.platform.console;
  auto& clock = station_.platform.clock;
  const int64_t end = clock.MonotonicMs() + ms;
  // The time left is measured against a fixed end, so waking for packet bytes does not lengthen
  // the pause.
  for (int64_t left = ms; left > 0; left = end - clock.MonotonicMs()) {
    std::vector<int> fds;
    if (int fd = duties_.PacketFd(); fd >= 0 && station_.config.TncEnabled) fds.push_back(fd);
    console.Sleep(fds, static_cast<int>(left));
    if (console.QuitRequested()) return;  // the next key wait leaves through the exit handler
    if (station_.config.TncEnabled) duties_.PacketIdle();
  }
}

bool KeyWaits::CountPass() {
  EntryState& e = station_.entry;
  int64_t now = station_.platform.clock.MonotonicMs();
  // A pass that took less than a millisecond still counts as 1.
  int64_t elapsed = std::max<int64_t>(now - last_ms_, 1);
  last_ms_ = now;
  e.idle_counter = static_cast<uint32_t>(std::min<int64_t>(e.idle_counter + elapsed, UINT32_MAX));
  if (e.idle_counter < e.idle_threshold) return false;
  e.idle_counter = 0;
  return true;
}

platform::KeyWord KeyWaits::WaitKeyImpl::WaitKey() {
  Station& s = w_.station_;
  auto& console = s.platform.console;
  while (!console.KeyReady()) {
    const bool clock = s.entry.autopilot && !s.entry.clock_suspend;
    w_.WaitOnce(clock);
    if (s.config.TncEnabled) w_.duties_.PacketIdle();
    // CountPass stands first so that it runs on every pass, clock wanted or not.
    if (w_.CountPass() && clock) w_.duties_.UpdateClock();
  }
  return *console.TakeKey();
}

platform::KeyWord KeyWaits::IdleReadImpl::WaitKey() {
  Station& s = w_.station_;
  auto& console = s.platform.console;
  while (!console.KeyReady()) {
    const bool clock = s.entry.autopilot && !s.entry.display_blanked;
    w_.WaitOnce(clock || w_.duties_.RadioPollWanted(), w_.duties_.DatagramFd());
    if (s.config.TncEnabled) w_.duties_.PacketIdle();
    w_.duties_.DatagramIdle();
    if (s.config.RadioAutoInfo && s.entry.autopilot && s.config.RadioEnabled)
      w_.duties_.RadioAutoInfo();
    if (w_.CountPass()) {
      w_.duties_.PeriodicRadioPoll();
      if (clock) w_.duties_.UpdateClock();
    }
  }
  if (s.entry.display_blanked) {
    // The key that wakes a blank display is swallowed; a Down arrow takes its place.
    w_.duties_.Unblank();
    console.PushKey(platform::key::kDown);
  }
  return *console.TakeKey();
}

}  // namespace mx::app
