// Moving a whole log to and from ADIF. The import reads and checks every record first; a
// malformed file stores nothing. The contacts that pass are added in one batch with one
// durable commit at its end (logdb/batch_add.h); each refused record is listed with its
// reason and nothing of it is stored.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "isam/write_journal.h"
#include "modules/contact_adif.h"

namespace mx {

namespace platform {
class FileSystem;
}
class LogStore;
class DxccTable;

struct RejectedRecord {
  int number = 0;     // 1-based record number in the file
  size_t offset = 0;  // byte offset of its first field
  std::string call;
  std::string reason;
  // "Record 3 (byte 120, W1ABC): TIME_ON "2460" is not a time HHMM"
  std::string Text() const;
};

struct ImportOutcome {
  Status status;   // a malformed file or a failed store
  int stored = 0;  // the batch is all-or-nothing: every accepted record, or 0
  std::vector<RejectedRecord> rejected;
};

// Each stored contact is handed to count (the totals, without commit), when set.
using CountFn = std::function<Status(const ContactRecord&)>;
// The counters' writes of the batch, staged (drivers::StagedFileSystem::Writes): with it the
// contacts are counted before the commit and committed with them; without it they are counted
// once the batch is committed.
using StagedWritesFn = std::function<std::vector<drivers::JournalWrite>()>;

// Checks and stores records already read (from ADIF or another format mapped to ADIF names),
// all of the accepted ones in one all-or-nothing batch (logdb/batch_add.h).
ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count, const StagedWritesFn& staged = {});
// Imports text into the file pair base over fs. The caller holds the log's lock and has no
// store open on the pair.
ImportOutcome ImportAdif(platform::FileSystem& fs, const std::string& base, std::string_view text,
                         const AdifReadRules& rules, const CountFn& count,
                         const StagedWritesFn& staged = {});

// Writes the header and every live contact of the open log in record order to sink. dxcc may be
// null (no DXCC field); country_name gives COUNTRY for a country number (may be unset), asked
// once per country. The text is made on a few worker threads; sink and country_name are
// called on the caller's thread only.
Status ExportAdif(LogStore& log, const DxccTable* dxcc,
                  const std::function<std::string(int)>& country_name,
                  const std::function<Status(std::string_view)>& sink, int* written);

}  // namespace mx
