#include "entry/entry_windows.h"

#include "kit/console_keys.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

// MX_ENTRY_WINDOWS is defined by the build once the window stack's implementation is linked.
uint8_t ShowWin(Station& station, int number, int effect, bool wait, bool remove_after,
                bool no_save) {
#ifdef MX_ENTRY_WINDOWS
  if (station.windows)
    return station.windows->ShowWindow(number, effect, wait, remove_after, no_save);
#endif
  // No window stack: nothing is drawn, but a waiting window still takes its key.
  (void)number, (void)effect, (void)remove_after, (void)no_save;
  if (!wait) return 0;
  platform::KeyWord k = station.wait_key
                            ? station.wait_key->WaitKey()
                            : display::ConsoleKeyWaiter(station.platform.console).WaitKey();
  uint8_t ch = platform::CharOf(k);
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
}

void RemoveWin(Station& station, int effect) {
#ifdef MX_ENTRY_WINDOWS
  if (station.windows) station.windows->RemoveWindow(effect);
#else
  (void)station, (void)effect;
#endif
}

void ShowWinAt(Station& station, int number, int left, int top) {
#ifdef MX_ENTRY_WINDOWS
  if (station.windows) station.windows->ShowWindowAt(number, left, top);
#else
  (void)station, (void)number, (void)left, (void)top;
#endif
}

}  // namespace mx
