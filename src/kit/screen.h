// The run's screen as every shared screen service sees it: the platform seams it draws, sounds
// and waits with, the window stack and key wait that start-up installs, and the window
// settings. The station context is one (it answers the settings from its configuration), so
// the services take this narrower view and the display layer never sees the station.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform_seams.h"
#include "windows/window_settings.h"

namespace mx::display {

class WindowStack;
class KeyWaiter;

struct Screen : WindowSettings {
  explicit Screen(platform::PlatformSeams seams) : platform(seams) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  platform::PlatformSeams platform;
  // Built during start-up (null until then, and in tests that show no windows).
  std::shared_ptr<WindowStack> windows;
  // The program's key wait with packet and clock work, used by the fixed windows, the message
  // boxes and the browser; null reads the console directly.
  KeyWaiter* wait_key = nullptr;

 protected:
  ~Screen() = default;
};

// Colour or monochrome attribute for the console in use.
uint8_t Attr(const Screen& screen, uint8_t colour, uint8_t mono);
// 440 Hz for 100 ms when ErrorBeep is "Y".
void SoundErrorBeep(Screen& screen);

}  // namespace mx::display
