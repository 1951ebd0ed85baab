// The spot chime and its indicator: a musical note (CP437 0x0E) at row 25, column 79 while the
// chime is on.
#pragma once

namespace mx {

struct Station;

// Switches the chime on or off and shows the indicator.
void ToggleChime(Station& station);
// Writes the indicator for the chime's current state.
void ShowChimeIndicator(Station& station);
// When the chime is on: 800, 600 and 400 Hz for 100 ms each, three times, then silence,
// scheduled (the call returns at once; the stream goes on being read while it sounds).
void Chime(Station& station);

}  // namespace mx
