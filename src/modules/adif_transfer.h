// Moving a whole log to and from ADIF. The import reads and maps every record first; a
// malformed file stores nothing. Then each record is matched against the log: a confirmation
// (QSL, LoTW or eQSL received) of a contact already logged marks that contact as QSL received
// instead of adding a second one, a record already logged as it is changes nothing, and the
// rest are added in one batch with one durable commit at its end (logdb/batch_add.h). So a
// file imported twice changes nothing the second time. Each refused record is listed with its
// reason; the outcome counts, per ADIF field, the records whose field was filled in, kept in
// Remarks, cut or dropped.
#pragma once

#include <functional>
#include <map>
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
struct CountryRecord;

struct RejectedRecord {
  int number = 0;     // 1-based record number in the file
  size_t offset = 0;  // byte offset of its first field
  std::string call;
  std::string reason;
  // "Record 3 (byte 120, W1ABC): TIME_ON "2460" is not a time HHMM"
  std::string Text() const;
};

struct ImportOutcome {
  Status status;      // a malformed file or a failed store
  int stored = 0;     // contacts added; the batch is all-or-nothing: all of them, or 0
  int confirmed = 0;  // contacts of the log marked as QSL received (0 unless committed)
  int already = 0;    // records the log held already as they are (confirmations included)
  std::vector<RejectedRecord> rejected;
  // Confirmations that matched no contact of the log: added as new contacts, listed here.
  std::vector<RejectedRecord> unmatched;
  // Per ADIF field name, how many records had it filled in, kept in Remarks, cut or dropped.
  std::map<std::string, int> filled, kept, cut, dropped;

  // The summary for the operator: the counts, then one line per kind of field note
  // ("filled in: TX_PWR 485, RST_RCVD 485").
  std::vector<std::string> SummaryLines() const;
};

// Each stored contact is handed to count (the totals, without commit), when set.
using CountFn = std::function<Status(const ContactRecord&)>;
// A stored contact marked as QSL received: the totals move from old to now, when set.
using RecountFn = std::function<Status(const ContactRecord& now, const ContactRecord& old)>;
// The counters' writes of the batch, staged (drivers::StagedFileSystem::Writes), into *writes:
// with it the contacts are counted before the commit and committed with them; without it
// they are counted once the batch is committed. A failure undoes the batch.
using StagedWritesFn = std::function<Status(std::vector<drivers::JournalWrite>* writes)>;

// Checks and stores records already read (from ADIF or another format mapped to ADIF names),
// all of the accepted ones in one all-or-nothing batch (logdb/batch_add.h).
ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count, const RecountFn& recount = {},
                            const StagedWritesFn& staged = {});
// Imports text into the file pair base over fs. The caller holds the log's lock and has no
// store open on the pair.
ImportOutcome ImportAdif(platform::FileSystem& fs, const std::string& base, std::string_view text,
                         const AdifReadRules& rules, const CountFn& count,
                         const RecountFn& recount = {}, const StagedWritesFn& staged = {});

// What the export adds to a contact: DXCC and COUNTRY of its country number (may be unset),
// and the station's identity.
struct AdifExportSource {
  std::function<void(const ContactRecord&, AdifExportFields*)> entity;
  std::string station_call;
  std::string station_grid;
};

// Sets the rules' zone and location fills from a country reader (as the export's, below): the
// zone of the country record for the call (countries/location.h), its name for the location.
void SetCountryFills(AdifReadRules* rules, std::function<bool(int, CountryRecord*)> country);

// The export source of a station directory. DXCC and COUNTRY name one entity of cty.csv (when
// installed): the one of the contact's country (its record's prefix, a state's or province's
// parent), else the one of its call; without cty.csv COUNTRY is the country's own name. A
// maritime-mobile or MARS contact has neither. country reads a country record (may be unset);
// the station call comes from the settings in dir (MARANTIX.INI, else MYCALL.TXT),
// MY_GRIDSQUARE from the configured position (config may be null).
AdifExportSource StationExportSource(platform::FileSystem& fs, const std::string& dir,
                                     const ConfigRecord* config,
                                     std::function<bool(int, CountryRecord*)> country);

// Writes the header and every live contact of the open log in record order to sink. The log is
// read in large pieces; source.entity and sink are called on the caller's thread only, the text
// is made on a few worker threads.
Status ExportAdif(LogStore& log, const AdifExportSource& source,
                  const std::function<Status(std::string_view)>& sink, int* written);

}  // namespace mx
