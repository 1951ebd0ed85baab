// The two settings the window services honour, asked each time they are used (the station
// answers from its configuration, which a run may change).
#pragma once

namespace mx::display {

class WindowSettings {
 public:
  // ExplodingWindows is "Y": windows open and close with their effects.
  virtual bool ExplodingWindowsOn() const = 0;
  // ErrorBeep is "Y": error windows and the error beep sound.
  virtual bool ErrorBeepOn() const = 0;

 protected:
  ~WindowSettings() = default;
};

}  // namespace mx::display
