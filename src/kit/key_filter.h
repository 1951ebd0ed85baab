// The key filter of the entry row: which keys end a field edit and the exit code each gives.
// Exit codes are BIOS scan codes, except Shift-Tab (150), Ctrl-N (97), Ctrl-A (98) and Ctrl-F
// (99). Enter is always 28 and Esc always 1, whatever character their key word carries.
#pragma once

#include <optional>

#include "platform/keys.h"

namespace mx::display {

constexpr int kExitShiftTab = 150;
constexpr int kExitCtrlN = 97;
constexpr int kExitCtrlA = 98;
constexpr int kExitCtrlF = 99;

// Whether a scan code (with character 0) is in the entry row's exit set.
bool InEntryExitSet(int scan);
// The entry row's filter: the exit code, or nothing when the editor handles the key.
std::optional<int> EntryKeyFilter(platform::KeyWord key);

}  // namespace mx::display
