/*
 * Turns Tallies into numbers of countries: a record adds one under each heading where it has a
 * non-zero counter, however large that counter is. CountWorkedConfirmed feeds the records to
 * AddCountry, which picks the tables, and AddTo does the adding.
 */
#include "stats/worked_confirmed_counts.h"

namespace mx {
namespace {

void AddTo(CountTable& t, const CountryBytes& rec, bool with_mixed) {
  for (int k = kWorked; k <= kConfirmed; ++k) {
    bool any = false, mixed = false;
    std::array<bool, kModeCount> mode_set{};
    for (int b = 1; b <= kBandCount; ++b) {
      bool band_set = false;
      for (int m = 1; m <= kModeCount; ++m) {
        if (TallyCounter(rec, b, m, k) == 0) continue;
        // A country worked on 20 m in CW and SSB raises two grid cells and two mode totals, but
        // its band total and all by one.
        ++t.grid[k - 1][b - 1][m - 1];
        band_set = true;
        mode_set[m - 1] = true;
      }
      if (band_set) {
        ++t.band_total[k - 1][b - 1];
        any = true;
        if (b != kBand30m) mixed = true;
      }
    }
    for (int m = 1; m <= kModeCount; ++m)
      if (mode_set[m - 1]) ++t.mode_total[k - 1][m - 1];
    if (any) ++t.all[k - 1];
    if (with_mixed && mixed) ++t.mixed[k - 1];
  }
}

}  // namespace

void AddCountry(WorkedConfirmedCounts& counts, int n, const CountryBytes& rec) {
  if (CountryDeleted(rec)) return;
  if (!IsStateEntry(n) && !IsProvinceEntry(n)) {
    ++counts.max_available;
    AddTo(counts.countries, rec, true);
  }
  if (IsState(n)) AddTo(counts.states, rec, false);
}

Status CountWorkedConfirmed(TallyTable& table, WorkedConfirmedCounts* out) {
  *out = WorkedConfirmedCounts{};
  const int count = table.CountryCount();
  CountryBytes rec{};
  for (int n = 1; n <= count; ++n) {
    bool found = false;
    Status s = table.ReadCountry(n, rec, &found);
    if (!s.ok()) return s;
    // The first number without a record ends the pass with Ok, keeping the counts so far.
    if (!found) break;
    AddCountry(*out, n, rec);
  }
  return Status::Ok();
}

}  // namespace mx
