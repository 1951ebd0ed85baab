// RebuildLog: the log store rebuilt from its data file (deleted slots dropped, records
// renumbered, all three indexes built anew) under the " REBUILDING DATABASE " window, then
// reopened. Runs at start-up when the pair cannot be opened though the data file exists, and
// from the entry screen's rebuild command.
#pragma once

#include <string>

namespace mx::display {
struct Screen;
}

namespace mx {

class LogStore;

// at_start_up: the store is not open yet (otherwise it is closed first).
// Returns true when the store was rebuilt and reopened. On false the screen has been cleared
// and the failure report written ("isam error was " ..., the key table, and the fault of a
// damaged data file); the caller writes its own lines and stops. Pauses 3 s (the packet
// port served) before returning.
bool RebuildLog(display::Screen& screen, LogStore& log, bool at_start_up);

}  // namespace mx
