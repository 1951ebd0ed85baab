/*
 * Tests the recount of the totals from the log, with the log and the country table in memory and a
 * display that records its calls. The two call repairs are checked first on their own. The
 * fixture's Run then binds its parts into a context and starts the rebuild, which clears the old
 * counts, goes through the slots, stores mended calls back and, when asked, reports the contacts
 * it could not count.
 */
#include "stats/rebuild_totals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "contact_fixture.h"
#include "memory_log.h"
#include "memory_tally_table.h"
#include "stats/counters.h"
#include "stats/master_totals.h"
#include "stats/problem_report.h"
#include "temp_dir.h"

namespace mx {
namespace {

namespace fs = std::filesystem;
using testing::Contact;

// The phases are joined into one string, so a single comparison checks both their order and their
// number. Record comes once for a slot and would swamp that string, so it has its own counter.
class RecordingDisplay : public RebuildDisplay {
 public:
  void Clearing() override { calls += "clear;"; }
  void Counting() override { calls += "count;"; }
  void Record(uint32_t slot) override {
    last_slot = slot;
    ++records;
  }
  void Finished() override { calls += "done;"; }
  void Notice(const std::string& text) override {
    calls += "notice;";
    notice = text;
  }
  std::string calls, notice;
  uint32_t last_slot = 0, records = 0;
};

// A call is turned when its slash stands at position 5 or 6 here, not 4, and something follows two
// places after it; the result is padded to 11 characters. A backslash is mended at positions 3 and
// 4, not at 2 or 5.
TEST(CallRepairs, TurnAroundAndBackslash) {
  struct Case {
    const char* call;
    const char* turned;  // nullptr: not turned around
    const char* mended;  // nullptr: no backslash repair
  } cases[] = {
      {"W9QX/KH6   ", "KH6/W9QX   ", nullptr},
      {"W9QX/8     ", nullptr, nullptr},  // blank two places after the slash
      {"VE3/W9QX   ", nullptr, nullptr},  // slash at position 4
      {"WA9QX/KH6  ", "KH6/WA9QX  ", nullptr},
      {"W9QX/KH", "KH/W9QX    ", nullptr},  // short stored text
      {"W9QX/K", nullptr, nullptr},         // nothing two places after the slash
      {"VE3\\W9QX   ", nullptr, "VE3/W9QX   "},
      {"KH\\W9QX    ", nullptr, "KH/W9QX    "},
      {"W9QX\\KH6   ", nullptr, nullptr},  // backslash at position 5
      {"W\\9QX      ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    // Both functions get each row, so a call that one of them repairs must be refused by the
    // other.
    EXPECT_EQ(TurnCallAround(c.call, &out), c.turned != nullptr) << c.call;
    if (c.turned) {
      EXPECT_EQ(out, c.turned) << c.call;
    }
    EXPECT_EQ(MendBackslash(c.call, &out), c.mended != nullptr) << c.call;
    if (c.mended) {
      EXPECT_EQ(out, c.mended) << c.call;
    }
  }
}

class Rebuild : public ::testing::Test {
 protected:
  void SetUp() override {}

  // The context refers to the fixture's own tables and log, so a second Run in the same test
  // starts from what the first one left behind.
  Status Run(bool report, RebuildSummary* sum = nullptr) {
    RebuildContext ctx{table, totals, buffer, log, display, posix, ReportPath(), "M"};
    return RebuildTotalsWith(ctx, working, report, sum);
  }
  std::string ReportPath() const { return dir.path + "REPORT.TXT"; }
  std::string ReportText() {
    std::vector<uint8_t> b;
    EXPECT_TRUE(posix.ReadAll(ReportPath(), &b).ok());
    return std::string(b.begin(), b.end());
  }

  testing::TempDir dir;
  platform::PosixFileSystem posix;
  testing::MemoryTallyTable table{400};
  MasterTotals totals;
  CountryBytes buffer{};
  testing::MemoryLog log;
  RecordingDisplay display;
  // Plays the contact being entered. Its call and country differ from those in the logs below, so
  // a rebuild that left its last read record here would be noticed.
  ContactRecord working = Contact("80", "CW ", "N", 5, 1, "ENTRY");
};

TEST_F(Rebuild, ClearsOldCountsAndCountsEveryLiveContact) {
  for (int n = 1; n <= 400; ++n) table.SetTally(n, 1, 1, kWorked, 9);  // stale counts
  totals.Country(7, kWorked) = 9;
  log.Add(Contact("20 ", "SSB", "Y", 100, 14));
  log.Add(Contact("20 ", "SSB", "N", 340, 4));
  uint32_t gone = log.Add(Contact("40 ", "CW ", "Y", 100, 14));
  log.Delete(gone);
  log.Add(Contact("20 ", "SSB", "Y", 100, 14, "VE3/W9QX"));
  const ContactRecord entry = working;

  RebuildSummary sum;
  ASSERT_TRUE(Run(false, &sum).ok());
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 2);
  EXPECT_EQ(table.Tally(100, 5, 2, kConfirmed), 2);
  EXPECT_EQ(table.Tally(340, 5, 2, kWorked), 1);
  EXPECT_EQ(table.Tally(314, 5, 2, kWorked), 1);
  EXPECT_EQ(table.Tally(100, 3, 1, kWorked), 0);  // the deleted contact
  // Six is two worked and two confirmed for 100, plus one worked each for 340 and its parent 314.
  EXPECT_EQ(table.TallySum(), 6);                 // the last record is cleared too
  EXPECT_EQ(totals.Country(7, kWorked), 0);
  EXPECT_EQ(totals.Country(100, kConfirmed), 2);
  EXPECT_EQ(totals.Country(314, kWorked), 1);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 2);
  // The contact with 340 raised two country entries but its zone only once.
  EXPECT_EQ(totals.Zone(4, 5, kWorked), 1);
  EXPECT_EQ(sum.counted, 3u);
  EXPECT_EQ(working, entry);  // the entry's record is put back
  EXPECT_EQ(display.calls, "clear;count;done;");
  EXPECT_EQ(display.last_slot, 4u);
  // The display is told of the deleted slot as well, so it sees four records where three are
  // counted.
  EXPECT_EQ(display.records, 4u);
  EXPECT_GE(table.syncs, 2);  // after clearing and at the end
  // VE3/W9QX has its slash at position 4 and is therefore no repair, so nothing is written back.
  EXPECT_TRUE(log.updated.empty());
  EXPECT_FALSE(fs::exists(ReportPath()));
}

TEST_F(Rebuild, CallRepairsAreStoredQslRepairsOnlyWithThem) {
  // This contact is stored again because its call needs turning, and its blank QSL fields become
  // "N" on that occasion. The third contact has a blank too, but its call stays as it is and so it
  // is not written.
  ContactRecord turned = Contact("20 ", "SSB", " ", 100, 14, "W9QX/KH6");
  turned.SetQslSent("");
  const uint32_t a = log.Add(turned);
  const uint32_t b = log.Add(Contact("20 ", "SSB", "Y", 100, 14, "VE3\\W9QX"));
  const uint32_t c = log.Add(Contact("40 ", "SSB", " ", 100, 14, "W9QX/8"));
  ASSERT_TRUE(Run(false).ok());
  EXPECT_EQ(log.updated, (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(log.slots[a].Call(), "KH6/W9QX   ");
  EXPECT_EQ(log.slots[a].QslReceived(), "N");
  EXPECT_EQ(log.slots[a].QslSent(), "N");
  EXPECT_EQ(log.slots[b].Call(), "VE3/W9QX   ");
  EXPECT_EQ(log.slots[c].QslReceived(), " ");     // kept blank in the log ...
  EXPECT_EQ(table.Tally(100, 3, 2, kWorked), 1);  // ... but counted as worked
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 2);
  EXPECT_EQ(table.Tally(100, 5, 2, kConfirmed), 1);
}

TEST_F(Rebuild, FailedStoreOfARepairIsFatal) {
  log.Add(Contact("20 ", "SSB", "Y", 100, 14, "W9QX/KH6"));
  log.fail_updates = true;
  Status s = Run(false);
  EXPECT_FALSE(s.ok());
  // The message puts the record number in front of the log's own error, so the user learns which
  // contact could not be stored.
  EXPECT_NE(s.message().find("record 1: write /log/MARANTIX.DAT: No space left on device"),
            std::string::npos)
      << s.message();
}

TEST_F(Rebuild, InvalidCountriesGoToTheReportWhenAsked) {
  log.Add(Contact("20 ", "SSB", "Y", 100));
  // Country 0 lies below the table and 998, used further down, above its 400 entries; neither has
  // a record to count in.
  ContactRecord bad = Contact("20 ", "SSB", "Y", 0, 14, "K1ABC");
  bad.SetPaddedDate("921231");
  bad.SetPaddedTime("2359");
  log.Add(bad);
  ContactRecord mars = Contact("40", "CW ", "N", 998, 14, "AAR1AA");
  mars.SetBand("40");  // texts are written with their stored length
  log.Add(mars);

  ASSERT_TRUE(Run(false).ok());  // from the menu: silently not counted
  EXPECT_FALSE(fs::exists(ReportPath()));
  EXPECT_EQ(display.calls, "clear;count;done;");

  RebuildSummary sum;
  ASSERT_TRUE(Run(true, &sum).ok());
  EXPECT_EQ(sum.problems, 2u);
  // The stored date 921231 comes out as 123192, with the year last. The band "40" has two
  // characters where "20 " has three, so the rest of its line stands one column further left.
  EXPECT_EQ(ReportText(),
            " Date   Time       Call    Band   Mode  QslReceived\r\n"
            "123192  2359  K1ABC        20     SSB    Y\r\n"
            "031592  1200  AAR1AA       40    CW     N\r\n");
  EXPECT_EQ(display.calls, "clear;count;done;clear;count;done;notice;");
  EXPECT_EQ(display.notice, kRebuildNotice);
  // Only the valid contact counts, once as worked and once as confirmed. It is 2 and not 4 after
  // two runs because the second run cleared the first.
  EXPECT_EQ(table.TallySum(), 2);
}

TEST_F(Rebuild, CountersEndAt254) {
  // More contacts than a byte can hold: without the limit the counter would wrap and end at 300 -
  // 256 = 44.
  for (int i = 0; i < 300; ++i) log.Add(Contact("20 ", "SSB", "Y", 100, 14));
  ASSERT_TRUE(Run(false).ok());
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 254);
  EXPECT_EQ(table.Tally(100, 5, 2, kConfirmed), 254);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 254);
  EXPECT_EQ(totals.Country(100, kConfirmed), 254);
}

}  // namespace
}  // namespace mx
