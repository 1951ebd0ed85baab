// The counters as text, and their check against the log: every contact counted again in
// memory (as the totals rebuild would count it) and each counter compared with the files.
// Used by `marantix-log totals`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/status.h"

namespace mx {

class MasterTotals;
class TallyTable;
class TotalsLog;

// Band and mode names as the windows show them ("160" ... "OSC", "CW" ... "FST").
const char* BandName(int band);
const char* ModeName(int mode);

// Every non-zero counter: the Tally of each country by band and mode, the zone totals by
// band, the per-country totals.
Status PrintTotals(TallyTable& countries, const MasterTotals& totals, std::ostream& out);

struct TotalsDifference {
  std::string counter;  // e.g. "country 100 (Name) 20 SSB confirmed"
  int in_files = 0;
  int from_log = 0;
};

// Recounts the log and lists every counter that differs from the files.
Status CheckTotals(TallyTable& countries, const MasterTotals& totals, TotalsLog& log,
                   std::vector<TotalsDifference>* differences);

}  // namespace mx
