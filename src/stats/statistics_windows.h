// The three statistics views of the entry screen, drawn from the counters: one country's
// band-by-mode marks (window 56, Alt-W), the zone-by-band marks (window 41, Alt-Z), and the
// countries (window 48) and, on "C", the states (window 39) worked and confirmed per band and
// mode (Alt-Q). Each waits for a key and puts the screen back.
#pragma once

#include <string>

#include "base/status.h"

namespace mx {

struct Station;
struct WorkedConfirmedCounts;

// Nothing when country is 0; otherwise the marks of the record in the country buffer (the
// country shown last).
void ShowCountryStatus(Station& station, int country);
void ShowZoneTotals(Station& station);
// Computed afresh from COUNTRY.PBF; a failing Status is a read error of the country file.
Status ShowWorkedConfirmedTotals(Station& station);

// "-" for 0, else the decimal number.
std::string CountText(int n);
// Writes a worked/confirmed pair around a "/": worked ending at slash_col - 1 (attribute
// 1E), confirmed starting at slash_col + 1 (1A); both mapped for a monochrome display.
void WritePair(Station& station, int slash_col, int row, int worked, int confirmed);

}  // namespace mx
