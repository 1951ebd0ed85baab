/*
 * Ties a tone schedule to the console for the life of a screen, and offers small services that
 * choose by the screen's settings or installed waits.
 */
#include "kit/screen.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/tone_schedule.h"

namespace mx::display {

// The callback holds the console by reference, and the schedule is shared, so the console must
// outlive the last holder of it.
Screen::Screen(platform::PlatformSeams seams)
    : platform(seams),
      tones(std::make_shared<platform::ToneSchedule>(seams.speaker, seams.clock,
                                                     [&c = seams.console] { c.WakeUp(); })) {
  platform.console.SetTimedWork(tones.get());
}

Screen::~Screen() {
  // Withdraws the schedule only if it is still the one installed, so that a later screen's
  // schedule stays in place.
  if (platform.console.GetTimedWork() == tones.get()) platform.console.SetTimedWork(nullptr);
}

uint8_t Attr(const Screen& screen, uint8_t colour, uint8_t mono) {
  return screen.platform.console.Monochrome() ? mono : colour;
}

void SoundErrorBeep(Screen& screen) {
  if (screen.ErrorBeepOn()) screen.tones->Play(platform::kAttentionBeep);
}

void Pause(Screen& screen, int ms) {
  if (ms <= 0) return;
  if (screen.serving_pause) return screen.serving_pause(ms);
  screen.platform.clock.SleepMs(ms);
}

}  // namespace mx::display
