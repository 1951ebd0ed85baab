// Salvage of a damaged log data file: every intact contact of it is copied, in slot order,
// into a fresh log beside it (the file-block name SALVAGE in the same directory: SALVAGE.DAT
// and SALVAGE.IX), which then opens and checks like any log; the damaged file is only read.
// A slot is intact when it is live (delete mark 0) and reads as a contact: every text's length
// within its field, the date six digits and the time four. Deleted slots are passed
// over; every other slot is reported with what is wrong with it.
//
// For a data file that the logger and `marantix-log rebuild` rightly refuse (a header or free
// chain that does not describe the file, a size that is not a whole number of slots) and that
// has no good backup: the operator moves the damaged pair aside and renames the salvaged one.
#pragma once

#include <string>

#include "base/status.h"
#include "isam/isam_rebuild.h"
#include "logdb/contact_record.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

constexpr char kSalvageName[] = "SALVAGE";

// Whether a live slot reads as a contact; *why names the first fault when not.
bool ContactIntact(const ContactRecord& c, std::string* why);

// Salvages the data file of the pair log_base into the pair fresh_base (whose data file must
// not exist). The caller holds the log's lock. On failure nothing of the fresh pair is left.
Status SalvageLog(platform::FileSystem& fs, const std::string& log_base,
                  const std::string& fresh_base, drivers::SalvageReport* report);

}  // namespace mx
