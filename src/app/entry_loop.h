// The one loop of the program: edit the current field, act on the key that ended the edit,
// repeat, until Esc is confirmed with Y.
#pragma once

namespace mx {
struct Station;
}

namespace mx::app {

// Returns when the operator has confirmed Esc (or the current field passed the save position).
void RunEntryLoop(Station& station);

}  // namespace mx::app
