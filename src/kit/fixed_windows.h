// The fixed windows the entry screen shows, by number, and the calls it makes to show them.
// Every window of the entry screen goes through these three calls, so the screen works the
// same whether the window stack is in place (start-up builds it) or not (it then shows none).
#pragma once

#include <cstdint>

namespace mx {

struct Station;

namespace win {
constexpr int kHelp = 1, kReport = 3, kBand = 4, kTime = 5, kCall = 8, kFreq = 12, kQsl = 15,
              kRecord = 16, kName = 18, kQth = 19, kRemarks = 22, kAddress1 = 23, kDate = 25,
              kPower = 26, kVhfOver = 27, kTempConv = 29, kAreYouSure = 32, kFskType = 33,
              kRuSureRet = 37, kAddTblMb = 44, kPrtLabel = 45, kModeErr = 53, kHfOver = 54,
              kOscarMod = 80, kAddress2 = 87, kConvert = 88, kQsl1 = 89, kFeetConv = 92;
}  // namespace win

// ShowWindow of the station's window stack; returns the key (upper case) when waiting.
uint8_t ShowWin(Station& station, int number, int effect, bool wait, bool remove_after = false,
                bool no_save = false);
void RemoveWin(Station& station, int effect);
void ShowWinAt(Station& station, int number, int left, int top);

}  // namespace mx
