// The run's screen as every shared screen service sees it: the platform seams it draws, sounds
// and waits with, the window stack and key wait that start-up installs, and the window
// settings. The station context is one (it answers the settings from its configuration), so
// the services take this narrower view and the display layer never sees the station.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform_seams.h"
#include "windows/window_settings.h"

namespace mx::platform {
class ToneSchedule;
}

namespace mx::display {

class WindowStack;
class KeyWaiter;

struct Screen : WindowSettings {
  // Makes the tone schedule the console's timed work (given back by the destructor).
  explicit Screen(platform::PlatformSeams seams);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  platform::PlatformSeams platform;
  // Every tone of the run (chime, ID alarm, attention beep) is played through this schedule,
  // which the console's waits run, so nothing waits for a tone to end.
  std::shared_ptr<platform::ToneSchedule> tones;
  // Built during start-up (null until then, and in tests that show no windows).
  std::shared_ptr<WindowStack> windows;
  // The program's key wait with packet and clock work, used by the fixed windows, the message
  // boxes and the browser; null reads the console directly.
  KeyWaiter* wait_key = nullptr;
  // The program's pause (see Pause below), installed by start-up with its key waits.
  std::function<void(int ms)> serving_pause;

 protected:
  ~Screen();
};

// Colour or monochrome attribute for the console in use.
uint8_t Attr(const Screen& screen, uint8_t colour, uint8_t mono);
// 440 Hz for 100 ms when ErrorBeep is "Y", scheduled (the call returns at once).
void SoundErrorBeep(Screen& screen);
// A pause of the program's own (a TNC's or a radio's pacing, a result left in view for a
// moment): the packet port goes on being read and tones go on meanwhile; keys typed wait for
// the next key read. Without the program's waits installed, the clock sleeps.
void Pause(Screen& screen, int ms);

}  // namespace mx::display
