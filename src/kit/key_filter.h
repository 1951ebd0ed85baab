// The key filter of the entry row: which keys end a field edit and the exit code each gives
// (kit/exit_keys.h).
#pragma once

#include <optional>

#include "kit/exit_keys.h"
#include "platform/keys.h"

namespace mx::display {

// Whether a scan code (with character 0) is in the entry row's exit set.
bool InEntryExitSet(int scan);
// The entry row's filter: the exit code, or nothing when the editor handles the key.
std::optional<int> EntryKeyFilter(platform::KeyWord key);

}  // namespace mx::display
