// The ten-minute identification timer: a timer-tick handler counting down 9:59 to 0:00 on the
// status line (row 25, column 75) and sounding the alarm at each wrap. Seconds alternate 18
// and 19 ticks (18.2 a second), the first second after a reset lasting 18. The tick source
// runs only while the timer is on. The handler runs on the tick source's thread; its state is
// locked, the screen buffer locks itself, and a busy flag keeps a slow draw from being entered
// twice. The alarm is scheduled on the tone schedule, so neither the tick nor the program
// waits for it.
#pragma once

#include <cstdint>
#include <mutex>

namespace mx::platform {
class Console;
class TickSource;
class ToneSchedule;
}  // namespace mx::platform

namespace mx {

class HandlerSlots;
struct Station;

constexpr int kIdTimerSlot = 16;

class IdTimer {
 public:
  IdTimer(platform::Console& console, platform::ToneSchedule& tones, platform::TickSource& ticks)
      : console_(console), tones_(tones), ticks_(ticks) {}
  IdTimer(const IdTimer&) = delete;
  IdTimer& operator=(const IdTimer&) = delete;

  // InstallIdTimer: resets the countdown and hooks the tick (slot 16) unless already hooked.
  // The on flag is kept.
  void Install(HandlerSlots& slots);
  // RemoveIdTimer: unhooks the tick (before a shell or an external program).
  void Remove(HandlerSlots& slots);
  // On: resets the countdown, "ON " at row 25, column 72, and the ticks are needed. Off:
  // "OFF    " there, and the ticks stop. Returns the new on flag.
  bool Toggle(bool monochrome);
  // Set while the help window or the totals window covers the status line.
  void SetDisplaySuspended(bool suspended);

  // One timer tick (the hooked handler).
  void Tick();

  struct Snapshot {
    bool on;
    int minutes, seconds, ticks_per_second;
    uint16_t tick_count;
  };
  Snapshot State() const;

 private:
  void ResetCountdown();  // callers hold mu_
  void DrawCountdown(int minutes, int seconds, bool monochrome);

  platform::Console& console_;
  platform::ToneSchedule& tones_;
  platform::TickSource& ticks_;
  mutable std::mutex mu_;
  bool on_ = false;
  uint16_t tick_count_ = 10920;  // ten minutes of ticks; counted down, read by nothing
  int ticks_per_second_ = 18;
  int minutes_ = 9, seconds_ = 59;
  int alternator_ = 0;
  bool busy_ = false;
  bool display_suspended_ = false;
};

// The station's timer, made on first use (the slot table likewise).
void InstallIdTimer(Station& station);
void RemoveIdTimer(Station& station);
// Alt-T; also makes the next idle pass refresh the clock when switching on.
void ToggleIdTimer(Station& station);

}  // namespace mx
