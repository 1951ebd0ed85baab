// The calls every screen makes to show the fixed windows (win::kName, generated from the
// window sources). They go through
// the screen's window stack, so a screen works the same whether the stack is in place (start-up
// builds it) or not (it then shows none, but a waiting window still takes its key).
#pragma once

#include <cstdint>

#include "windows/window_ids.h"  // win::kName of each data/windows/NN-name.win

namespace mx::display {

struct Screen;

// ShowWindow of the screen's window stack; returns the key (upper case) when waiting.
uint8_t ShowWin(Screen& screen, int number, int effect, bool wait, bool remove_after = false,
                bool no_save = false);
void RemoveWin(Screen& screen, int effect);
void ShowWinAt(Screen& screen, int number, int left, int top);
// Shows error window number (effect 1), waits for a key and removes it; beeps on opening.
void ShowError(Screen& screen, int window);

}  // namespace mx::display
