// The full-screen packet window (Shift-F8): received lines scroll through rows 2 to 23 while
// the operator types to the TNC on row 24. Tab sends Escape to the TNC; Escape closes the
// window. Each byte sent is followed by a 50 ms pause, as the TNC needs.
#pragma once

namespace mx {

struct Station;

// Does nothing when the TNC is disabled. Returns when Escape is typed (or the program is
// asked to end, so the caller's key wait can unwind).
void PacketWindow(Station& station);

}  // namespace mx
