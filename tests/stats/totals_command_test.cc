#include "stats/totals_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "contact_fixture.h"
#include "stats/counters.h"
#include "stats/rebuild_totals.h"
#include "stats_station.h"

namespace mx {
namespace {

using testing::Contact;

// The station's log is held as the running program holds it: the command reads beside it.
class TotalsCommandTest : public ::testing::Test {
 protected:
  TotalsCommandTest() {
    std::string message;
    EXPECT_TRUE(st.log->Lock(&message)) << message;
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return TotalsCommand(args, out, err);
  }
  testing::StatsStation t;
  Station& st = *t.station;
  std::ostringstream out, err;
};

TEST_F(TotalsCommandTest, PrintsAndVerifiesTheCounters) {
  t.AddContact(Contact("20 ", "SSB", "Y", 100, 14));
  t.AddContact(Contact("40 ", "CW ", "N", 340, 4));
  ASSERT_EQ(Run({"--station", t.dir}), 0);
  EXPECT_NE(out.str().find("country 100 (Country 100) 20 SSB: 1/1\n"), std::string::npos);
  EXPECT_NE(out.str().find("country 314 (Country 314) 40 CW: 1/0\n"), std::string::npos);
  EXPECT_NE(out.str().find("zone 4 40: 1/0\n"), std::string::npos);

  EXPECT_EQ(Run({"--verify", "--station", t.dir}), 0) << out.str();
  EXPECT_EQ(out.str(), "0 counters differ (2 contacts in the log)\n");

  // A contact stored without counting (as a converted log holds it) shows up ...
  ASSERT_TRUE(st.log->AddContact(Contact("15 ", "FM ", "N", 7, 9), 7, 17, true, false));
  EXPECT_EQ(Run({"--verify", "--station", t.dir}), 1);
  EXPECT_NE(out.str().find("country 7 (Country 7) 15 FM worked: files 0, log 1\n"),
            std::string::npos);
  EXPECT_NE(out.str().find("zone 9 15 worked: files 0, log 1\n"), std::string::npos);
  EXPECT_NE(out.str().find("3 counters differ"), std::string::npos);

  // ... until the rebuild counts it again; the rebuild and the check agree on every counter.
  ASSERT_TRUE(RebuildTotals(st, false).ok());
  EXPECT_EQ(Run({"--verify", "--station", t.dir}), 0) << out.str();
}

// An import killed before its first commit leaves MASTOTL.PBF empty: all zero, as the logger
// reads it, not a damaged file; one cut short stays a fault.
TEST_F(TotalsCommandTest, AnEmptyMasterTotalsFileIsAllZero) {
  ASSERT_TRUE(t.fs.WriteAllAtomic(t.dir + "MASTOTL.PBF", {}).ok());
  EXPECT_EQ(Run({"--verify", "--station", t.dir}), 0) << err.str();
  EXPECT_EQ(out.str(), "0 counters differ (0 contacts in the log)\n");
  ASSERT_TRUE(t.fs.WriteAllAtomic(t.dir + "MASTOTL.PBF", std::vector<uint8_t>(10, 0)).ok());
  EXPECT_EQ(Run({"--station", t.dir}), 2);
  EXPECT_NE(err.str().find("shorter than its record"), std::string::npos) << err.str();
}

TEST_F(TotalsCommandTest, MissingFilesAndBadArguments) {
  EXPECT_EQ(Run({"--bogus"}), 2);
  EXPECT_EQ(err.str(), std::string(kTotalsUsage) + "\n");
  ASSERT_TRUE(t.fs.Remove(t.dir + "MASTOTL.PBF").ok());
  EXPECT_EQ(Run({"--station", t.dir}), 2);
  EXPECT_NE(err.str().find("MASTOTL.PBF"), std::string::npos);
}

}  // namespace
}  // namespace mx
