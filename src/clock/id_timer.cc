#include "clock/id_timer.h"

#include <cstdio>
#include <memory>

#include "clock/clock_fields.h"
#include "clock/handler_slots.h"
#include "platform/console.h"
#include "platform/tick_source.h"
#include "platform/tone_schedule.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {

namespace {
// Five times 800 Hz then 600 Hz, 100 ms each.
constexpr platform::Tone kIdAlarm[] = {{800, 100}, {600, 100}, {800, 100}, {600, 100}, {800, 100},
                                       {600, 100}, {800, 100}, {600, 100}, {800, 100}, {600, 100}};
}  // namespace

void IdTimer::ResetCountdown() {
  tick_count_ = 10920;
  ticks_per_second_ = 18;
  minutes_ = 9;
  seconds_ = 59;
}

void IdTimer::Install(HandlerSlots& slots) {
  {
    std::lock_guard lock(mu_);
    ResetCountdown();
  }
  if (slots.InstallHandler(kTimerTickInterrupt, kIdTimerSlot, [this] { Tick(); })) {
    std::lock_guard lock(mu_);
    busy_ = false;
  }
  std::lock_guard lock(mu_);
  alternator_ = 0;
}

void IdTimer::Remove(HandlerSlots& slots) {
  slots.RestoreHandler(kIdTimerSlot);
}

bool IdTimer::Toggle(bool monochrome) {
  platform::ScreenBuffer& screen = console_.Screen();
  bool on;
  {
    std::lock_guard lock(mu_);
    if (on_) {
      on_ = false;
      screen.WriteText(entry_layout::kIdTimerCol, entry_layout::kStatusRow, "OFF    ",
                       monochrome ? 15 : 52);  // also clears the countdown
    } else {
      screen.WriteText(entry_layout::kIdTimerCol, entry_layout::kStatusRow, "ON ",
                       monochrome ? 15 : 48);
      ResetCountdown();
      on_ = true;
    }
    on = on_;
  }
  // Outside the lock: stopping waits for a tick in progress, which takes the lock.
  ticks_.SetNeeded(on);
  return on;
}

void IdTimer::SetDisplaySuspended(bool suspended) {
  std::lock_guard lock(mu_);
  display_suspended_ = suspended;
}

IdTimer::Snapshot IdTimer::State() const {
  std::lock_guard lock(mu_);
  return {on_, minutes_, seconds_, ticks_per_second_, tick_count_};
}

void IdTimer::Tick() {
  int minutes, seconds;
  bool alarm = false, suspended;
  {
    std::lock_guard lock(mu_);
    if (!on_) return;
    --tick_count_;
    --ticks_per_second_;
    if (ticks_per_second_ > 0 || busy_) return;
    busy_ = true;
    // Seconds of 18 and 19 ticks alternate, so ten minutes take 10920 ticks (18.2 a second).
    if (++alternator_ == 2) {
      ticks_per_second_ = 18;
      alternator_ = 0;
    } else {
      ticks_per_second_ = 19;
    }
    if (--seconds_ < 0) {
      seconds_ = 59;
      if (minutes_ != 0) {
        --minutes_;
      } else {
        minutes_ = 9;
        alarm = true;
      }
    }
    minutes = minutes_;
    seconds = seconds_;
    suspended = display_suspended_;
  }
  // The drawing runs outside the lock; the busy flag turns away a tick that comes meanwhile.
  if (alarm) tones_.Play(kIdAlarm);
  if (!suspended) DrawCountdown(minutes, seconds, console_.Monochrome());
  std::lock_guard lock(mu_);
  busy_ = false;
}

void IdTimer::DrawCountdown(int minutes, int seconds, bool monochrome) {
  char text[8];
  std::snprintf(text, sizeof text, "%c:%02d", minutes == 0 ? ' ' : '0' + minutes, seconds);
  // Cell writes leave the cursor where the program put it, so nothing needs restoring (and a
  // restore from this thread could undo a move the program made meanwhile).
  console_.Screen().WriteText(entry_layout::kIdCountdownCol, entry_layout::kStatusRow, text,
                              monochrome ? 15 : 48);
  console_.WakeUp();
}

namespace {

IdTimer& TimerOf(Station& station) {
  if (!station.handler_slots)
    station.handler_slots = std::make_shared<HandlerSlots>(station.platform.ticks);
  if (!station.id_timer)
    station.id_timer =
        std::make_shared<IdTimer>(station.platform.console, *station.tones, station.platform.ticks);
  return *station.id_timer;
}

}  // namespace

void InstallIdTimer(Station& station) {
  TimerOf(station).Install(*station.handler_slots);
}

void RemoveIdTimer(Station& station) {
  TimerOf(station).Remove(*station.handler_slots);
}

void ToggleIdTimer(Station& station) {
  if (TimerOf(station).Toggle(station.platform.console.Monochrome()))
    FireClockAtNextIdle(station.entry);
}

}  // namespace mx
