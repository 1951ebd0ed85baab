/*
 * Counts three contacts into in-memory tables and logs them, then has CheckTotals recount the log
 * and compare. The counters must agree first; after two are damaged by hand, exactly those two
 * must be reported, and PrintTotals must show the rest as worked/confirmed.
 */
#include "stats/totals_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "contact_fixture.h"
#include "memory_log.h"
#include "memory_tally_table.h"
#include "stats/counters.h"
#include "stats/master_totals.h"
#include "stats/totals_update.h"

namespace mx {
namespace {

using testing::Contact;

TEST(TotalsCheck, CountedLogAgreesDamagedCountersAreListed) {
  testing::MemoryTallyTable table(400);
  MasterTotals totals;
  testing::MemoryLog log;
  TotalsFiles files{table, totals};
  CountryBytes buffer{};
  const ContactRecord contacts[] = {Contact("20 ", "SSB", "Y", 100, 14),
                                    Contact("40 ", "CW ", " ", 340, 4),
                                    Contact("40 ", "CW ", "N", 0, 4)};
  for (ContactRecord c : contacts) {
    // The log takes its copy before the letter is changed, so it keeps the blank while the
    // counters see N. The check below agrees only if it counts a blank as worked.
    log.Add(c);
    if (c.QslReceived() == " ") c.SetQslReceived("N");  // as the rebuild counts it
    ASSERT_TRUE(CountContact(files, buffer, c, false).ok());
  }
  std::vector<TotalsDifference> diffs;
  ASSERT_TRUE(CheckTotals(table, totals, log, &diffs).ok());
  EXPECT_TRUE(diffs.empty());

  table.SetTally(100, 5, 2, kConfirmed, 7);
  totals.Zone(4, 3, kWorked) = 0;
  ASSERT_TRUE(CheckTotals(table, totals, log, &diffs).ok());
  // The list was empty before this call, so both entries come from the damage, the country ahead
  // of the zone.
  ASSERT_EQ(diffs.size(), 2u);
  EXPECT_EQ(diffs[0].counter, "country 100 (Country 100) 20 SSB confirmed");
  EXPECT_EQ(diffs[0].in_files, 7);
  EXPECT_EQ(diffs[0].from_log, 1);
  EXPECT_EQ(diffs[1].counter, "zone 4 40 worked");

  std::ostringstream out;
  ASSERT_TRUE(PrintTotals(table, totals, out).ok());
  EXPECT_NE(out.str().find("country 340 (Country 340) 40 CW: 1/0\n"), std::string::npos);
  EXPECT_NE(out.str().find("zone 14 20: 1/1\n"), std::string::npos);
  EXPECT_NE(out.str().find("country 314 (Country 314): 1/0\n"), std::string::npos);
}

}  // namespace
}  // namespace mx
