// A change of the counters that is all or nothing. TotalsUndo stands between the counting code
// and the country table: it remembers each country record as it was before the change first
// wrote it, and the master totals as they were when the change began. When the change fails
// part-way, Undo writes all of them back and syncs both files, so the counters on disk and in
// memory read as before.
#pragma once

#include <utility>
#include <vector>

#include "base/status.h"
#include "stats/master_totals.h"
#include "stats/tally_table.h"

namespace mx {

class TotalsUndo : public TallyTable {
 public:
  // base and totals must outlive this object; the change goes through it and totals.
  TotalsUndo(TallyTable& base, MasterTotals& totals);

  int CountryCount() override { return base_.CountryCount(); }
  Status ReadCountry(int n, CountryBytes& buf, bool* found) override {
    return base_.ReadCountry(n, buf, found);
  }
  Status WriteCountry(int n, const CountryBytes& buf) override;
  Status Sync() override { return base_.Sync(); }
  // No record is handed out to be changed in place: every change passes WriteCountry.

  // Puts back every record written and the master totals; the first failure, if any.
  Status Undo();

 private:
  TallyTable& base_;
  MasterTotals& totals_;
  MasterTotals::Bytes totals_before_;
  std::vector<std::pair<int, CountryBytes>> before_;  // country number, record as it was
};

}  // namespace mx
