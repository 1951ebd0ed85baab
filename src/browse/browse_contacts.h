// The database browser: contacts of the log one per line in the order of one key, limited to a
// key range. One routine serves four uses: the two previous-contacts lists of the entry screen
// (drawn once into rows 8 to 15, no keys taken, the entry filled from the newest earlier
// contact of the call), the edit list of Alt-E (the same rows, with the browsing keys, Enter to
// edit and Alt-D to delete) and the full-screen browser (rows 1 to 20 of its own window, also
// Alt-K to change the key). While it waits for a key it serves the packet interface through
// the station's key wait, and the entry's clock is not refreshed until it returns.
#pragma once

#include <string>

#include "browse/browse_window.h"

namespace mx {

struct Station;

struct BrowseParams {
  int key = 3;       // 1..3
  std::string call;  // the range's call (key 1); blank: the whole log
  int country = 0;   // the range's country (key 2, by_country)
  bool by_country = false;
  bool full_screen = false;
  bool edit_list = false;
  bool previous_contacts = false;
};

struct BrowseResult {
  // The range held at least one contact and browsing ended without a file-manager error.
  bool ok = false;
  // The entry's name, location, address lines, country and zone were taken from a contact.
  bool entry_filled = false;
};

// A delete that fails (in the log or in the counters) is said in a box with its cause and leaves
// both as they were; only when that cannot be done does the run end (RunTimeIoError). Without
// a log store the range is empty.
BrowseResult BrowseContacts(Station& station, const BrowseParams& params);

// Whole-log range of a key after a key change: keys 1 and 3 everything, key 2 the countries
// 1..country_count.
BrowseRange KeyRange(int key, int country_count);
// The range of the parameters.
BrowseRange ParamsRange(const BrowseParams& params);

}  // namespace mx
