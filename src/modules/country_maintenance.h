// Country maintenance: a new country appended to COUNTRY.PBF (number CountryCount + 1, at most
// 400, the master totals' limit) or an existing one edited (prefix, name, zone, coordinates;
// its counters are kept), and its prefix assigned to it in ASSIGN.PBF.
//
// The prefix table is walked as call resolution walks it: the first character picks a row,
// each further character (2 to 4 in all, letters and digits) a column; a longer prefix than
// the table holds at that place gets a free continuation row, filled with the entry it
// replaces so every other call still resolves as before. Assigning where longer prefixes
// already branch off gives the new country every call under it (the rows stay in place).
// ASSIGN.PBF is rewritten whole (written beside it, then renamed) from the file, not from the
// in-memory table, which carries the start-up overrides; the in-memory table keeps resolving
// as at start until the next start. The country pick list is rebuilt (NEWPICK.WIN).
#pragma once

#include <string>
#include <vector>

#include "base/status.h"

namespace mx {

class AssignTable;
struct Station;

// The countries calls beginning with prefix resolve to now (empty: none).
std::vector<int> CountriesOfPrefix(const AssignTable& table, const std::string& prefix);
// Makes prefix lead to country. Fails (table unchanged) for a prefix of another length or with
// other characters, or when no continuation row is free.
Status AssignPrefix(AssignTable& table, const std::string& prefix, int country);

void RunCountryMaintenance(Station& station, bool add);

}  // namespace mx
