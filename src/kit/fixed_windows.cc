#include "entry/entry_windows.h"

#include "kit/console_keys.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

uint8_t ShowWin(Station& station, int number, int effect, bool wait, bool remove_after,
                bool no_save) {
  if (station.windows)
    return station.windows->ShowWindow(number, effect, wait, remove_after, no_save);
  // No window stack (some tests): nothing is drawn, but a waiting window still takes its key.
  if (!wait) return 0;
  platform::KeyWord k = station.wait_key
                            ? station.wait_key->WaitKey()
                            : display::ConsoleKeyWaiter(station.platform.console).WaitKey();
  uint8_t ch = platform::CharOf(k);
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
}

void RemoveWin(Station& station, int effect) {
  if (station.windows) station.windows->RemoveWindow(effect);
}

void ShowWinAt(Station& station, int number, int left, int top) {
  if (station.windows) station.windows->ShowWindowAt(number, left, top);
}

}  // namespace mx
