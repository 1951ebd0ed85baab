// The station of the statistics tests: a counting station (tests/support/) of 400 countries,
// with the helpers these tests share.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "counting_station.h"
#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "stats/country_tally_table.h"

namespace mx::testing {

// Reads characters off a captured screen by 1-based column and row, and writes a country's tally
// straight into the country file without logging a contact. The grid is one row-major run of
// cells, so column 1, row 1 is element 0 and column 1, row 2 is element kScreenCols.
inline platform::Cell CellAt(const platform::CellGrid& g, int col, int row) {
  return g[(row - 1) * platform::kScreenCols + (col - 1)];
}
inline std::string TextAt(const platform::CellGrid& g, int col, int row, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s.push_back(static_cast<char>(CellAt(g, col + i, row).ch));
  return s;
}

class StatsStation : public CountingStation {
 public:
  // Zones stay within 1 to 40: country 39 gets zone 40 and country 40 gets zone 1.
  StatsStation() : CountingStation(400, [](int n) { return n % 40 + 1; }) {}

  void SetTally(int n, int band, int mode, bool confirmed) {
    CountryRecord rec;
    bool found = false;
    ASSERT_TRUE(station->countries->ReadCountry(n, rec, &found).ok());
    rec.SetWorked(band, mode, 1);
    if (confirmed) rec.SetConfirmed(band, mode, 1);
    ASSERT_TRUE(station->countries->WriteCountry(n, rec).ok());
  }
};

}  // namespace mx::testing
