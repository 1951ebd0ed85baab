#include "app/idle.h"

#include <algorithm>

#include "base/unwind.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx::app {

KeyWaits::KeyWaits(Station& station, IdleDuties& duties) : station_(station), duties_(duties) {}

bool KeyWaits::WaitOnce() {
  auto& console = station_.platform.console;
  auto& clock = station_.platform.clock;
  EntryState& e = station_.entry;
  if (last_ms_ < 0) last_ms_ = clock.MonotonicMs();
  int64_t due = e.idle_counter >= e.idle_threshold ? 0 : e.idle_threshold - e.idle_counter;
  std::vector<int> fds = duties_.WaitFds();
  bool key = console.WaitInput(fds, static_cast<int>(std::max<int64_t>(due, 1)));
  if (console.QuitRequested()) throw QuitRequested();
  return key;
}

bool KeyWaits::CountPass() {
  EntryState& e = station_.entry;
  int64_t now = station_.platform.clock.MonotonicMs();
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
    w_.WaitOnce();
    if (s.config.TncEnabled) w_.duties_.PacketIdle();
    if (w_.CountPass() && s.entry.autopilot && !s.entry.clock_suspend) w_.duties_.UpdateClock();
  }
  return *console.TakeKey();
}

platform::KeyWord KeyWaits::IdleReadImpl::WaitKey() {
  Station& s = w_.station_;
  auto& console = s.platform.console;
  while (!console.KeyReady()) {
    w_.WaitOnce();
    if (s.config.TncEnabled) w_.duties_.PacketIdle();
    if (s.config.RadioAutoInfo && s.entry.autopilot && s.config.RadioEnabled) w_.duties_.RadioAutoInfo();
    if (w_.CountPass()) {
      w_.duties_.PeriodicRadioPoll();
      if (s.entry.autopilot && !s.entry.display_blanked) w_.duties_.UpdateClock();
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
