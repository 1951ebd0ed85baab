#include "kit/screen.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"

namespace mx::display {

uint8_t Attr(const Screen& screen, uint8_t colour, uint8_t mono) {
  return screen.platform.console.Monochrome() ? mono : colour;
}

void SoundErrorBeep(Screen& screen) {
  if (!screen.ErrorBeepOn()) return;
  screen.platform.speaker.Sound(440);
  screen.platform.clock.SleepMs(100);
  screen.platform.speaker.NoSound();
}

}  // namespace mx::display
