// The small shared operations of the entry screen: default frequency, the flashing radio
// warning, mode-column headings, clearing the name and address fields, drawing the whole entry
// row. The screen services every screen shares (message boxes, error windows and beep, framed
// windows, attributes) are the kit's.
#pragma once

#include <string>
#include <string_view>

namespace mx {

struct ContactRecord;
struct Station;

// Fills freq with the default frequency of band's band number: BandFreqs for 1..15, the
// SatelliteFreqs entry of the mode asked with OSCARMOD.WIN for 16, unchanged for 0.
void DefaultFrequency(Station& station, std::string_view band, std::string& freq);
// "Check Radio" flashed three times at row 6, column 15.
void CheckRadioWarning(Station& station);
// Reads band, frequency and mode from the radio into the contact; false when it cannot.
bool ReadRadioIntoEntry(Station& station);
// Heading of a totals mode column at row 20 or 22, column 48 (not in round-table mode).
void WriteModeHeading(Station& station, int mode_number, int row);
// When Mode's number is in neither mode column it becomes the first column.
void AdjustModeColumn(Station& station);
void ClearNameFields(Station& station);

// The text of a contact field shown in the entry row's normal attribute.
void ShowField(Station& station, int col, std::string_view text);

}  // namespace mx
