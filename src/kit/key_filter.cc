#include "kit/key_filter.h"

namespace mx::display {

bool InEntryExitSet(int scan) {
  if (scan == 1 || scan == 28 || scan == 38 || scan == 72 || scan == 73 || scan == 80 ||
      scan == 81 || scan == 91 || scan == 93 || scan == 104 || scan == 105 || scan == 115 ||
      scan == 116 || scan == 130 || scan == 131)
    return true;
  return (scan >= 16 && scan <= 20) || (scan >= 22 && scan <= 25) || (scan >= 30 && scan <= 34) ||
         (scan >= 44 && scan <= 46) || (scan >= 48 && scan <= 50) || (scan >= 59 && scan <= 68);
}

std::optional<int> EntryKeyFilter(platform::KeyWord key) {
  int scan = platform::ScanOf(key);
  int ch = platform::CharOf(key);
  if (scan == 28 || scan == 1) return scan;  // Enter and Esc whatever their character
  if (scan == 15) return ch == 0 ? kExitShiftTab : 15;
  if (ch == 0) {
    if (InEntryExitSet(scan)) return scan;
    return std::nullopt;
  }
  if (scan == 49 && ch == 14) return kExitCtrlN;
  if (scan == 30 && ch == 1) return kExitCtrlA;
  if (scan == 33 && ch == 6) return kExitCtrlF;
  return std::nullopt;
}

}  // namespace mx::display
