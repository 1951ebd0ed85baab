// The command keys of the entry row: the actions of the exit keys that are not plain field
// movement, and the status-line toggles.
#pragma once

#include "station/modules.h"

namespace mx {

struct Station;

// Steps the current field back, passing over the fields Autopilot skips (Shift-Tab, PgDn).
void PreviousField(Station& station);
void ToggleAutopilot(Station& station);
// "ON " or "OFF" at row 25, column 24 for the current Autopilot state (start-up).
void WriteAutopilotStatus(Station& station);
void ToggleCountryContacts(Station& station);
void ToggleRoundTable(Station& station);
void PickCountry(Station& station);
// F3: blanks the screen, or puts it back; UnblankDisplay also discards the pending key (the
// idle read then types a Down arrow in its place).
void BlankDisplay(Station& station);
void UnblankDisplay(Station& station);
void RstDefaults(Station& station);
// Alt-minus / Alt-equals: moves Date (and the shown date) by days, with Autopilot off only.
void ShiftDate(Station& station, int days);
// F2: the radio interface on or off, marked at row 25, column 80.
void ToggleRadio(Station& station);
// F1: the help window, with the clock and the ID-timer countdown left alone meanwhile.
void ShowHelp(Station& station);
// F4: the digital mode preference asked with FSKTYPE.WIN.
void ChooseDigitalMode(Station& station);
// A round-table operation handed to the modules (nothing when none are attached).
void RoundTableOperation(Station& station, RoundTableOp operation);

}  // namespace mx
