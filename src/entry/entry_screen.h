// What the entry loop asks of the entry screen: edit one field and report the key that ended
// the edit, and act on that key. The loop itself (and its Esc confirmation) is the program's.
#pragma once

namespace mx {

struct Station;

// Runs the handler of field 1..16 on the entry row; returns the exit key code (the scan code,
// or 150/97/98/99 from the key filter).
int RunFieldHandler(Station& station, int field);
// Acts on an exit key by the command-key table (moving the current field or running a command).
void DispatchExitKey(Station& station, int exit_key);
// Sets the entry state to its initial values and fills the contact with the defaults.
void InitEntryState(Station& station);

}  // namespace mx
