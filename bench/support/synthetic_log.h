// Synthetic logs for the benchmarks: contact i of a log of n (about ten contacts per call,
// spread over thirty years), and a whole log written as a data file and its index rebuilt
// from it (adding a million contacts one durable write at a time would take long).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "logdb/contact_record.h"
#include "logdb/log_store.h"

namespace mx::platform {
class FileSystem;
}

namespace mx::bench {

// call_letter begins every call ("K" + five digits).
ContactRecord SyntheticContact(int64_t i, int64_t n, char call_letter = 'K');
// MARANTIX.DAT of n synthetic contacts in dir (which must exist), rebuilt and opened; null
// when that fails.
std::unique_ptr<LogStore> MakeSyntheticLog(platform::FileSystem& fs, const std::string& dir,
                                           int64_t n, char call_letter = 'K');

}  // namespace mx::bench
