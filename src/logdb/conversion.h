// The old-log conversion: the previous version's log MARANTIX.PBF (211-byte slots) becomes the
// current store, and the contacts of a current store that was there before are merged into it.
// The files are those of the log's directory (the start-up's current directory is the log's
// data directory): MARANTIX.PBF, MARANTIX.DAT/.IX, OLDLOG.DAT and OLDINDEX.IX (the previous
// current store, kept afterwards).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "logdb/contact_record.h"

namespace mx::platform {
class Console;
}

namespace mx {

class LogStore;

constexpr int kOldSlotLength = 211;

// Fills a record from an old-version slot (texts blank-padded to full width, date, time and
// QSL letters copied unchanged). Returns false, record untouched, for a deleted old slot.
bool ConvertOldRecord(std::span<const uint8_t> old_slot, ContactRecord* out);

// Runs the conversion under the " MARANTIX CONVERSION " window with its record and key
// counters. True when converted (and merged). A rename of MARANTIX.PBF that fails fills
// *stop_lines with the lines to write before stopping (the result is then false too).
// The store is closed first when open, and left closed.
bool ConvertOldLog(platform::Console& console, LogStore& log, std::vector<std::string>* stop_lines);

// Paths of the conversion's files in the log's directory.
std::string LogDirFile(const LogStore& log, const std::string& name);

}  // namespace mx
