// The checks made when an entry field is left with Enter, each with its error window.
#pragma once

#include <string>

namespace mx {

struct ContactRecord;
struct Station;

// Checks field 1..17 of contact when exit_key is Enter (28); any other key passes. A failing
// check shows its window and returns false. row is the entry row on the entry screen and 0
// when the log store checks a contact before storing it (the report-sent jump back and the
// drawing of a substituted QSL letter happen only on the screen). A blank QSL letter becomes
// "N" both in contact and in the contact being entered.
bool CheckField(Station& station, int field, int row, int exit_key, ContactRecord& contact);

// The checks of the log store before storing a copy: fields 2..9, 15 and 16 with row 0,
// stopping at the first failure, which also shows RECORD.WIN.
bool StoreChecks(Station& station, ContactRecord& copy);

// The rules alone (no window, no side effects), for the log store's own checks and tests.
bool TimeTextValid(const std::string& time);
bool CallTextValid(const std::string& call);
bool ReportTextValid(const std::string& report);  // an RST, as every mode takes
// An RST, or for a digital mode (radio/mode_table.h) a signal-to-noise figure as well.
bool ReportValidForMode(const std::string& report, const std::string& mode);
// Whether the entry row's mode field is still to come (Autopilot off, or its jump key pressed):
// until it is left, a report is taken in either form, and leaving the mode with Enter checks
// both reports against the mode the row ends with (ReportsFitMode).
bool ModeStillAhead(const Station& station);
// Both reports, where not blank, are valid for the contact's mode.
bool ReportsFitMode(const ContactRecord& contact);
bool FreqTextValid(const std::string& freq);
// The mode list's modes ("AM " only when allowed) and the digital modes.
bool ModeTextValid(const std::string& mode, bool am_allowed);
bool PowerTextValid(const std::string& power);

}  // namespace mx
