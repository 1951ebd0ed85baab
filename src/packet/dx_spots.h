// The DX Spots list (F7) and the radio's way back (Shift-F10).
//
// Entry points:
//   DxSpotsList(station) - the list of the last 50 spots, oldest first; Tab tunes the radio to
//       the chosen spot (when the radio is enabled), puts its call into the entry and redraws
//       Call, Mode, Freq and Band. Sends XOFF before and XON after. True when a spot was tuned.
//   PickSpot(station)    - the F7 command: with the TNC enabled, DxSpotsList.
//   RadioBack(station)   - after a spot was tuned: the radio back to the remembered frequency
//       and mode, and the four fields redrawn; nothing otherwise.
#pragma once

namespace mx {

struct Station;

bool DxSpotsList(Station& station);
void PickSpot(Station& station);
void RadioBack(Station& station);

// Writes Call (column 16), Band (36), Freq (40) and Mode (47) of the contact on the entry row.
void RedrawTunedFields(Station& station);

}  // namespace mx
