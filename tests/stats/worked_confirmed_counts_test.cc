#include "stats/worked_confirmed_counts.h"

#include <gtest/gtest.h>

#include "memory_tally_table.h"

namespace mx {
namespace {

class Counts : public ::testing::Test {
 protected:
  WorkedConfirmedCounts Run() {
    WorkedConfirmedCounts c;
    EXPECT_TRUE(CountWorkedConfirmed(table, &c).ok());
    return c;
  }
  testing::MemoryTallyTable table{400};
};

TEST_F(Counts, EmptyTableCountsOnlyAvailableCountries) {
  WorkedConfirmedCounts c = Run();
  // 400 records less 48 state entries and 13 province entries.
  EXPECT_EQ(c.max_available, 400 - 48 - 13);
  EXPECT_EQ(c.countries.all[0], 0);
  EXPECT_EQ(c.states.all[0], 0);
}

TEST_F(Counts, GridBandModeMixedAndGrandTotals) {
  table.SetTally(1, 5, 2, kWorked, 3);         // 20 SSB worked
  table.SetTally(1, 5, 2, kConfirmed, 1);      // and confirmed
  table.SetTally(1, 5, 1, kWorked, 1);         // 20 CW
  table.SetTally(1, 3, 1, kWorked, 1);         // 40 CW
  table.SetTally(2, 5, 2, kWorked, 1);         // a second country on 20 SSB
  table.SetTally(3, kBand30m, 1, kWorked, 2);  // only 30 m
  WorkedConfirmedCounts c = Run();
  const CountTable& t = c.countries;
  EXPECT_EQ(t.grid[0][4][1], 2);  // 20 SSB worked by two countries
  EXPECT_EQ(t.grid[1][4][1], 1);
  EXPECT_EQ(t.grid[0][4][0], 1);
  EXPECT_EQ(t.band_total[0][4], 2);  // country 1 counted once for 20 m
  EXPECT_EQ(t.band_total[0][2], 1);
  EXPECT_EQ(t.band_total[1][4], 1);
  EXPECT_EQ(t.mode_total[0][0], 2);  // CW: countries 1 and 3
  EXPECT_EQ(t.mode_total[0][1], 2);  // SSB: countries 1 and 2
  EXPECT_EQ(t.all[0], 3);            // 30 m counts in the grand total ...
  EXPECT_EQ(t.mixed[0], 2);          // ... but not in the mixed-mode total
  EXPECT_EQ(t.all[1], 1);
  EXPECT_EQ(t.mixed[1], 1);
}

TEST_F(Counts, StatesProvincesAndDeletedCountries) {
  for (int n : {328, 340, 379, 314, 50}) table.SetTally(n, 9, 1, kWorked, 1);
  table.records[49][country_layout::kDeleted] = 1;   // country 50 deleted
  table.records[328][country_layout::kDeleted] = 1;  // country 329 deleted, no tally
  WorkedConfirmedCounts c = Run();
  EXPECT_EQ(c.countries.grid[0][8][0], 2);  // 328 and 314
  EXPECT_EQ(c.states.grid[0][8][0], 2);     // 328 and 340
  EXPECT_EQ(c.states.all[0], 2);
  EXPECT_EQ(c.countries.all[0], 2);
  EXPECT_EQ(c.max_available, 400 - 48 - 13 - 2);
}

}  // namespace
}  // namespace mx
