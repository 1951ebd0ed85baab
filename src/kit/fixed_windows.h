// The fixed windows by number, and the calls every screen makes to show them. They go through
// the screen's window stack, so a screen works the same whether the stack is in place (start-up
// builds it) or not (it then shows none, but a waiting window still takes its key).
#pragma once

#include <cstdint>

namespace mx::win {
constexpr int kHelp = 1, kReport = 3, kBand = 4, kTime = 5, kCall = 8, kFreq = 12, kQsl = 15,
              kRecord = 16, kName = 18, kQth = 19, kRemarks = 22, kAddress1 = 23, kDate = 25,
              kPower = 26, kVhfOver = 27, kTempConv = 29, kAreYouSure = 32, kFskType = 33,
              kRuSureRet = 37, kAddTblMb = 44, kPrtLabel = 45, kModeErr = 53, kHfOver = 54,
              kOscarMod = 80, kAddress2 = 87, kConvert = 88, kQsl1 = 89, kFeetConv = 92;
}  // namespace mx::win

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
