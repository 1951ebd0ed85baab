/*
 * Forwards country writes to the base table, first saving a record it has not saved yet, so Undo
 * can rewrite the old bytes.
 */
#include "stats/totals_undo.h"

#include <algorithm>

namespace mx {

TotalsUndo::TotalsUndo(TallyTable& base, MasterTotals& totals)
    : base_(base), totals_(totals), totals_before_(totals.bytes()) {}

Status TotalsUndo::WriteCountry(int n, const CountryBytes& buf) {
  auto seen = [n](const auto& entry) { return entry.first == n; };
  // Only the first write saves: after A becomes B and then C, the entry still holds A.
  if (std::find_if(before_.begin(), before_.end(), seen) == before_.end()) {
    CountryBytes old{};
    bool found = false;
    if (Status s = base_.ReadCountry(n, old, &found); !s.ok()) return s;
    if (found) before_.emplace_back(n, old);
  }
  return base_.WriteCountry(n, buf);
}

Status TotalsUndo::Undo() {
  Status first;
  // Keeps the first failure while the remaining steps still run.
  auto note = [&first](Status s) {
    if (first.ok()) first = std::move(s);
  };
  for (const auto& [n, old] : before_) note(base_.WriteCountry(n, old));
  totals_.bytes() = totals_before_;
  note(totals_.Write());
  note(base_.Sync());
  note(totals_.Sync());
  return first;
}

}  // namespace mx
