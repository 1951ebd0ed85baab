// The 93 fixed windows and the saved-region stack: ShowWindow draws a stored image (with its
// marker cells, monochrome map and opening effect) after saving the cells beneath it;
// RemoveWindow puts the top saved region back. Windows are removed in reverse order of showing.
// Waiting for a key goes through the KeyWaiter the program installs (its WaitKey keeps the
// packet receive and the clock going); without one the console is read directly.
// Opening effects run only when ExplodingWindows is on; their step delays go through the Clock
// (free with a FakeClock). Only the program's thread uses a WindowStack.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/keys.h"
#include "platform/screen_buffer.h"
#include "windows/window_image.h"
#include "windows/window_settings.h"

namespace mx::platform {
class Console;
class Clock;
class ToneSchedule;
}  // namespace mx::platform

namespace mx::display {

class KeyWaiter {
 public:
  virtual ~KeyWaiter() = default;
  virtual platform::KeyWord WaitKey() = 0;
};

class WindowStack {
 public:
  WindowStack(platform::Console& console, platform::Clock& clock, platform::ToneSchedule& tones,
              const WindowSettings& settings);
  ~WindowStack();
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  void SetKeyWaiter(KeyWaiter* waiter) { waiter_ = waiter; }

  // Shows window number (1..93) with an opening effect (0..7). When wait is set, waits for a
  // key and returns its character in upper case (the last key read otherwise); remove_after
  // removes the window again after the key; no_save draws without saving (nothing to remove)
  // and never waits. The attention beep sounds before the wait when ErrorBeep is on (never
  // for windows 1, 17 and 29). An unused or unknown number draws nothing and returns the last
  // key.
  uint8_t ShowWindow(int number, int effect, bool wait, bool remove_after = false,
                     bool no_save = false);
  void RemoveWindow(int effect);
  // Moves the window's box to (left, top), kept for later showings, and shows it (effect 2).
  void ShowWindowAt(int number, int left, int top);
  size_t Depth() const;
  // Whether a window shown (and not yet removed) covers any cell of area.
  bool Covers(const Box& area) const;

  // Saved regions are kept compressed (the default) or as plain cells.
  void SetCompressSavedRegions(bool on);
  // The current step delay in milliseconds (0 until the first window is shown).
  int StepDelayMs() const;
  // The key last read by a waiting ShowWindow, in upper case (0 before any).
  uint8_t LastKey() const;
  // Where the window is drawn now (its stored box, or where ShowWindowAt put it), so callers
  // can write text relative to it; nullopt for an unused or unknown number.
  std::optional<Box> CurrentBox(int number);

 private:
  platform::KeyWord ReadKey();  // through the KeyWaiter, else from the console

  struct Impl;
  std::unique_ptr<Impl> impl_;
  KeyWaiter* waiter_ = nullptr;
};

}  // namespace mx::display
