#include "kit/fixed_windows.h"

#include "kit/console_keys.h"
#include "kit/screen.h"
#include "windows/window_stack.h"

namespace mx::display {

uint8_t ShowWin(Screen& screen, int number, int effect, bool wait, bool remove_after,
                bool no_save) {
  if (screen.windows)
    return screen.windows->ShowWindow(number, effect, wait, remove_after, no_save);
  // No window stack (some tests): nothing is drawn, but a waiting window still takes its key.
  if (!wait) return 0;
  platform::KeyWord k = screen.wait_key ? screen.wait_key->WaitKey()
                                        : ConsoleKeyWaiter(screen.platform.console).WaitKey();
  uint8_t ch = platform::CharOf(k);
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
}

void RemoveWin(Screen& screen, int effect) {
  if (screen.windows) screen.windows->RemoveWindow(effect);
}

void ShowWinAt(Screen& screen, int number, int left, int top) {
  if (screen.windows) screen.windows->ShowWindowAt(number, left, top);
}

void ShowError(Screen& screen, int window) {
  // The window stack sounds its attention beep when a waiting window opens.
  ShowWin(screen, window, 1, true, true);
}

}  // namespace mx::display
