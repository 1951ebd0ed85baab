// A whole country table held in memory for the totals rebuild, which reads and rewrites a
// country record for every contact: the records are read once, changed here, and written
// back to the table by Flush. Nothing reaches the file between Load and Flush.
#pragma once

#include <vector>

#include "stats/tally_table.h"

namespace mx {

class CachedTallyTable : public TallyTable {
 public:
  explicit CachedTallyTable(TallyTable& base) : base_(base) {}

  // Reads every record of the base table.
  Status Load();
  // Writes every record back to the base table (not synced).
  Status Flush();

  int CountryCount() override { return static_cast<int>(records_.size()); }
  Status ReadCountry(int n, CountryBytes& buf, bool* found) override;
  Status WriteCountry(int n, const CountryBytes& buf) override;
  Status Sync() override { return base_.Sync(); }
  CountryBytes* Resident(int n) override {
    return n >= 1 && n <= CountryCount() ? &records_[n - 1] : nullptr;
  }

  std::vector<CountryBytes>& records() { return records_; }

 private:
  TallyTable& base_;
  std::vector<CountryBytes> records_;
};

}  // namespace mx
