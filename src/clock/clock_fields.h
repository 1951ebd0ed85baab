// The entry row's date and time following the PC clock: local time or UTC, the UTC status
// text on the status line, and the idle counter that makes the next idle pass redraw them.
#pragma once

#include <cstdint>

namespace mx {

struct ConfigRecord;
struct EntryState;
struct Station;

// Hours added to local time to get UTC: -(UtcOffset + 24) for an east longitude ("E"
// exactly), else UtcOffset.
int32_t UtcOffsetHours(const ConfigRecord& config);
// Makes the next idle pass update the clock fields.
void FireClockAtNextIdle(EntryState& entry);
// Writes " UTC " or "LOCAL" at row 25, column 30 for the current flag; unless show_only, the
// flag is toggled first. Either way the clock is refreshed at the next idle pass.
void SetUtcState(Station& station, bool show_only);
// Takes the clock (local, or UTC when the flag is set); unless the modules' hold flag is set,
// stores Date, Time and the shown date; draws date (column 2) and time (column 11) on the
// entry row, with the cursor hidden while it draws.
void UpdateClockFields(Station& station);

}  // namespace mx
