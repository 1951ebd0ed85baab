// Merging another log (a MARANTIX.DAT from elsewhere) into the station's log: the other file
// is read slot by slot in the binding data-file layout (its index is not needed), contacts
// already in the log with every field from Date to Country equal are skipped, as are repeats
// within the other file, and the rest are added in one batch with one durable commit, each
// counted in the totals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/status.h"

namespace mx {

class LogStore;
struct ContactRecord;
struct Station;

// The live contacts of a log data file. A file flagged as not closed cleanly is read to its
// last whole slot.
Status ReadLogDataFile(std::span<const uint8_t> bytes, std::vector<ContactRecord>* out);

// The contacts of other that are neither in log (open) nor repeated earlier in other.
std::vector<ContactRecord> NewContacts(LogStore& log, const std::vector<ContactRecord>& other);

void RunMerge(Station& station, int country);

}  // namespace mx
