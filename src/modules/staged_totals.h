// A station's counters for one batch (an import, a merge): COUNTRY.PBF and MASTOTL.PBF opened
// over a staged file system, the batch's contacts counted into them in memory, and their writes
// handed to the batch's commit, so the contacts and their counts are committed in one step or
// not at all. The commit writes the files in place, so a running station's own country file
// reads the new counts; its master totals, held in memory, are read again (Reload).
#pragma once

#include <memory>
#include <string>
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
  // The counters of a station directory (marantix-log): counted when its COUNTRY.PBF exists;
  // a missing MASTOTL.PBF is made with zeros, as the program's start makes it.
  StagedTotals(platform::FileSystem& fs, std::string dir);
  // The counters of the running program: counted when it keeps them (its country tables and
  // master totals are open).
  explicit StagedTotals(Station& station);
  ~StagedTotals();
  StagedTotals(const StagedTotals&) = delete;
  StagedTotals& operator=(const StagedTotals&) = delete;

  // Opens the two files over the staged file system; ok and not active when there are no
  // counters to keep.
  Status Open();
  bool Active() const { return files_ != nullptr; }
  Status Count(const ContactRecord& contact);
  Status Recount(const ContactRecord& now, const ContactRecord& old);
  // The counters written into the staged files, and every staged write, for the commit.
  Status Writes(std::vector<drivers::JournalWrite>* out);
  // After the commit: the running program's master totals read again from their file.
  Status Reload();

 private:
  drivers::StagedFileSystem staged_;
  std::string dir_;
  Station* station_ = nullptr;
  bool wanted_;
  std::unique_ptr<CountryTables> countries_;
  std::unique_ptr<CountryTallyTable> table_;
  std::shared_ptr<MasterTotals> totals_;
  std::unique_ptr<TotalsFiles> files_;
  CountryBytes buffer_{};
};

}  // namespace mx
