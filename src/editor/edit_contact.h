// The contact editor: the " EDIT CONTACT " form over a contact already in the log, opened by
// the browser on its highlighted contact. The fields write into the caller's record, so the
// record holds the edited values whether or not they were saved; saving hands the record and
// its untouched copy to UpdateContact and moves the worked/confirmed totals when a counted
// field changed. A store failure shows nothing and touches no total.
#pragma once

#include <cstdint>
#include <string>

namespace mx {

struct ContactRecord;
struct Station;

// Runs the form until Ctrl+Enter (or Ctrl+K Ctrl+D / Ctrl+K Ctrl+Q) saves or Esc (or Ctrl+Break)
// leaves it. Opened from the entry screen's list (not from_full_screen), the entry screen's
// country, location and worked/confirmed panel are redrawn for the record's country afterwards.
// A save that fails (in the log or in the counters) is said in a box with its cause and leaves
// both as they were; only when that cannot be done does the run end (RunTimeIoError).
void EditContact(Station& station, ContactRecord& record, int32_t recno, bool from_full_screen);

// The Country field's text for a country number: "NONE", "MARITIME MOB.", "MARS CONTACT ",
// the table's name, or "   UNKNOWN   " for a number the country file does not hold.
std::string CountryNameText(Station& station, int country);

}  // namespace mx
