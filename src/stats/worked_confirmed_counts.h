// The counts of the worked/confirmed totals windows, computed afresh from the country
// Tallies: per band and mode how many countries (and states) have the counter set, with the
// band, mode, mixed-mode and grand totals. Deleted countries are left out of everything.
// Countries are the records that are neither state nor province entries (the state
// countries 328 and 329 count here too); states are the state entries and state countries.
#pragma once

#include <array>
#include <cstdint>

#include "base/status.h"
#include "stats/counters.h"
#include "stats/tally_table.h"

namespace mx {

struct CountTable {
  // Index [k - 1][band - 1][mode - 1], k = kWorked or kConfirmed.
  std::array<std::array<std::array<uint16_t, kModeCount>, kBandCount>, 2> grid{};
  std::array<std::array<uint16_t, kBandCount>, 2> band_total{};
  std::array<std::array<uint16_t, kModeCount>, 2> mode_total{};
  std::array<uint16_t, 2> mixed{};  // some band other than 30 m (countries only)
  std::array<uint16_t, 2> all{};    // grand total / total states
};

struct WorkedConfirmedCounts {
  CountTable countries;
  CountTable states;
  int max_available = 0;  // countries, not deleted
};

// Adds the record of country n (any Tally) to the counts.
void AddCountry(WorkedConfirmedCounts& counts, int n, const CountryBytes& rec);
// Reads every country record in file order.
Status CountWorkedConfirmed(TallyTable& table, WorkedConfirmedCounts* out);

}  // namespace mx
