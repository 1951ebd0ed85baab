// Where things sit on the entry screen (ENTRY.WIN and what the features write over it): the
// columns of the entry row's fields (the row itself is EntryState::entry_row), the totals box's
// mode-column rows, and the status line. Columns and rows are 1-based screen positions.
#pragma once

namespace mx::entry_layout {

// The entry row: the field columns, left to right.
constexpr int kDateCol = 2, kTimeCol = 11, kCallCol = 16, kRstSentCol = 28, kRstReceivedCol = 32,
              kBandCol = 36, kFreqCol = 40, kModeCol = 47, kPowerCol = 51, kNameCol = 56,
              kQthCol = 65, kQslSentCol = 77, kQslReceivedCol = 79;

// The pop-up fields' windows open at these columns, a row below the entry row.
constexpr int kNamePopUpCol = 42, kTextPopUpCol = 46;
// "Check Radio", flashed when the radio cannot be read.
constexpr int kRadioWarningCol = 15, kRadioWarningRow = 6;

// The totals box: the rows of the first and second mode columns, the column of their
// headings, and where the location text starts on those rows.
constexpr int kFirstModeRow = 20, kSecondModeRow = 22, kModeHeadingCol = 48, kLocationCol = 54;

// The status line and its marks.
constexpr int kStatusRow = 25, kAutopilotCol = 24, kUtcMarkCol = 30, kCountryContactsCol = 55,
              kIdTimerCol = 72, kIdCountdownCol = 75, kPacketMarkCol = 79, kRadioMarkCol = 80;

// Row 24 beside the title line, free on the entry screen: the line that says what came in
// from another program (a contact from WSJT-X).
constexpr int kNoteRow = 24, kNoteCol = 2, kNoteWidth = 49;

}  // namespace mx::entry_layout
