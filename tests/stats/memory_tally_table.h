// An in-memory country table for the totals tests: records kept in a vector, with counts of
// the writes and syncs so a test sees what was written and committed.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "stats/tally_table.h"

namespace mx::testing {

class MemoryTallyTable : public TallyTable {
 public:
  explicit MemoryTallyTable(int count) : records(static_cast<size_t>(count)) {
    for (int n = 1; n <= count; ++n) {
      PutText(records[n - 1], country_layout::kCountryName, 13, "Country " + std::to_string(n));
      records[n - 1][country_layout::kCqZone] = static_cast<uint8_t>(n % 40 + 1);
    }
  }
  int CountryCount() override { return static_cast<int>(records.size()); }
  Status ReadCountry(int n, CountryBytes& buf, bool* found) override {
    *found = n >= 1 && n <= CountryCount();
    if (*found) buf = records[n - 1];
    return Status::Ok();
  }
  Status WriteCountry(int n, const CountryBytes& buf) override {
    if (n < 1 || n > CountryCount()) return Status::Error(StatusCode::kInvalid, "write past end");
    records[n - 1] = buf;
    ++writes;
    return Status::Ok();
  }
  Status Sync() override {
    ++syncs;
    return Status::Ok();
  }

  uint8_t Tally(int n, int band, int mode, int kind) const {
    return TallyCounter(records[n - 1], band, mode, kind);
  }
  void SetTally(int n, int band, int mode, int kind, uint8_t v) {
    TallyCounter(records[n - 1], band, mode, kind) = v;
  }
  // Sum of every Tally byte of every record (a change anywhere shows up).
  int TallySum() const {
    int sum = 0;
    for (const auto& r : records)
      for (size_t i = country_layout::kTally; i < country_layout::kRecordSize; ++i) sum += r[i];
    return sum;
  }

  std::vector<CountryBytes> records;
  int writes = 0;
  int syncs = 0;
};

}  // namespace mx::testing
