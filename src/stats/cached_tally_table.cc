/*
 * Copies a base country table into memory, serves reads and writes from that copy and hands it
 * back on Flush; before Load the table is empty.
 */
#include "stats/cached_tally_table.h"

namespace mx {

Status CachedTallyTable::Load() {
  const int count = base_.CountryCount();
  records_.assign(static_cast<size_t>(count > 0 ? count : 0), CountryBytes{});
  for (int n = 1; n <= count; ++n) {
    bool found = false;
    Status s = base_.ReadCountry(n, records_[n - 1], &found);
    if (!s.ok()) return s;
    if (!found) {  // the file shrank under us
      // With a count of 5 and record 3 not found, n - 1 = 2 records stay, so CountryCount becomes
      // 2 and Flush cannot write blank records over the rest.
      records_.resize(static_cast<size_t>(n - 1));
      break;
    }
  }
  return Status::Ok();
}

Status CachedTallyTable::Flush() {
  for (int n = 1; n <= CountryCount(); ++n) {
    Status s = base_.WriteCountry(n, records_[n - 1]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status CachedTallyTable::ReadCountry(int n, CountryBytes& buf, bool* found) {
  *found = n >= 1 && n <= CountryCount();
  if (*found) buf = records_[n - 1];
  return Status::Ok();
}

Status CachedTallyTable::WriteCountry(int n, const CountryBytes& buf) {
  if (n < 1 || n > CountryCount())
    return Status::Error(StatusCode::kInvalid, "country " + std::to_string(n) + " not in table");
  records_[n - 1] = buf;
  return Status::Ok();
}

}  // namespace mx
