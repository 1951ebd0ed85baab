// The station's counters for one batch of the Utility menu (an import, a merge): COUNTRY.PBF
// and MASTOTL.PBF opened over a staged file system, the batch's contacts counted into them in
// memory, and their writes handed to the batch's commit, so the contacts and their counts are
// committed in one step or not at all. The commit writes the files in place, so the station's
// own country file reads the new counts; its master totals, held in memory, are read again.
#pragma once

#include <memory>
#include <vector>

#include "base/status.h"
#include "isam/staged_file_system.h"
#include "logdb/contact_record.h"
#include "stats/tally_table.h"

namespace mx {

struct Station;
class CountryTables;
class CountryTallyTable;
class MasterTotals;
struct TotalsFiles;

class StagedTotals {
 public:
  explicit StagedTotals(Station& station);
  ~StagedTotals();
  StagedTotals(const StagedTotals&) = delete;
  StagedTotals& operator=(const StagedTotals&) = delete;

  // Opens the two files over the staged file system; ok and not active when the station keeps
  // no counters (no country tables or no master totals).
  Status Open();
  bool Active() const { return files_ != nullptr; }
  Status Count(const ContactRecord& contact);
  Status Recount(const ContactRecord& now, const ContactRecord& old);
  // The counters written into the staged files, and every staged write, for the commit.
  Status Writes(std::vector<drivers::JournalWrite>* out);
  // After the commit: the station's master totals read again from their file.
  Status Reload();

 private:
  Station& station_;
  drivers::StagedFileSystem staged_;
  std::unique_ptr<CountryTables> countries_;
  std::unique_ptr<CountryTallyTable> table_;
  std::shared_ptr<MasterTotals> totals_;
  std::unique_ptr<TotalsFiles> files_;
  CountryBytes buffer_{};
};

}  // namespace mx
