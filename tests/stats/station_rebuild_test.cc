/*
 * Runs the rebuild on a whole test station, with its log and keys, country records, totals file
 * and windows. Store puts contacts into the log without counting them, the rebuild is started with
 * or without a report, and the tests read the log, the tallies and the files afterwards. One test
 * gives the context an in-memory log of 100 000 contacts to watch the record counter, and the last
 * one counts a contact as it is added, with no rebuild.
 */
#include <gtest/gtest.h>

#include "contact_fixture.h"
#include "memory_log.h"
#include "platform/keys.h"
#include "stats/counters.h"
#include "stats/country_tally_table.h"
#include "stats/master_totals.h"
#include "stats/rebuild_totals.h"
#include "stats_station.h"

namespace mx {
namespace {

using testing::CellAt;
using testing::Contact;
using testing::TextAt;

class StationRebuild : public ::testing::Test {
 protected:
  testing::StatsStation t;
  // Has to stand after t, because members are initialised in the order of their declaration.
  Station& st = *t.station;

  // Stores a contact without counting it, as a converted log holds them.
  int32_t Store(const ContactRecord& c) {
    EXPECT_TRUE(st.log->AddContact(c, c.Country(), 17, true, false));
    // A contact appended to the log takes the last slot, and slots are numbered from 0, so its
    // number is one below the count.
    return st.log->SlotCount() - 1;
  }
  std::vector<std::string> CallsUnderKey1() {
    std::vector<std::pair<int32_t, ContactRecord>> found;
    // The bounds are 17 bytes of the lowest and of the highest value, so the list takes in the
    // whole key range. The limit of 100 is far above what is stored here.
    EXPECT_TRUE(
        st.log->ListContacts(1, std::string(17, '\0'), std::string(17, '\xff'), 100, &found));
    std::vector<std::string> calls;
    for (auto& [recno, c] : found) calls.push_back(c.Call());
    return calls;
  }
};

TEST_F(StationRebuild, WindowsAndRecordCounter) {
  auto display = MakeScreenRebuildDisplay(st);
  // Taken before the first window opens, to be compared once Finished has removed them.
  const platform::CellGrid before = t.console.Screen().Snapshot();
  display->Clearing();
  platform::CellGrid g = t.console.Screen().Snapshot();
  EXPECT_EQ(TextAt(g, 28, 12, 21), "clearing all Country ");
  EXPECT_EQ(t.console.Screen().Cursor().shape, platform::CursorShape::kHidden);
  display->Counting();
  display->Record(7);
  display->Record(1234);
  g = t.console.Screen().Snapshot();
  EXPECT_EQ(TextAt(g, 34, 18, 22), "Working on record 1234");
  EXPECT_EQ(CellAt(g, 52, 18).attr, 0x71);
  display->Finished();
  EXPECT_EQ(t.console.Screen().Snapshot(), before);
  EXPECT_NE(t.console.Screen().Cursor().shape, platform::CursorShape::kHidden);
}

// At 100 000 contacts the counter is seen as it runs (one frame per so many records, not one
// per record) and the last frame before the windows go shows the last record.
TEST_F(StationRebuild, TheCounterIsShownWhileItRunsAndEndsOnTheLastRecord) {
  testing::MemoryLog log;
  for (int i = 0; i < 100000; ++i) log.Add(Contact(i % 2 ? "20 " : "40 ", "CW ", "Y", 100, 14));
  std::vector<uint32_t> shown;
  // The hook sees each frame as it is presented, which the final screen could not show, since the
  // windows are gone by then.
  t.console.on_present = [&](const platform::ScreenBuffer& s) {
    std::string row = s.RowText(18);
    if (row.find("Working on record") == std::string::npos) return;
    // The row text counts from 0 and the screen columns from 1. The label starts at column 34 and
    // has 18 characters, so the number starts at column 52, which is position 51.
    std::string number = row.substr(51, 6);
    // The label can be on the screen before a number is, and std::stoul throws on blanks.
    if (number[0] != ' ') shown.push_back(static_cast<uint32_t>(std::stoul(number)));
  };
  auto display = MakeScreenRebuildDisplay(st);
  CountryTallyTable table(*st.countries);
  RebuildContext ctx{table,    *st.totals, st.countries->buffer.bytes, log,
                     *display, t.fs,       t.dir + "REPORT.TXT",       "M",
                     {}};
  ASSERT_TRUE(RebuildTotalsWith(ctx, st.contact, false).ok());
  // At least 20 frames prove that the counter moves; at most 1000 prove that it is not presented
  // for each record, as that is one frame per 100 contacts.
  ASSERT_GE(shown.size(), 20u);
  EXPECT_LE(shown.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_LT(shown.front(), 10000u);
  // The last number must be shown even if the spacing of the frames would have passed over it.
  EXPECT_EQ(shown.back(), 100000u);
}

TEST_F(StationRebuild, ConvertedLogIsCountedRepairedAndReported) {
  const int32_t turned = Store(Contact("20 ", "SSB", " ", 100, 14, "W9QX/KH6"));
  Store(Contact("20 ", "SSB", "Y", 100, 14, "VE3\\W9QX"));
  Store(Contact("40 ", "CW ", "Y", 0, 14, "K1ABC"));
  const ContactRecord entry = st.contact;
  // Scripted before the call because the notice waits for a key; the empty key queue afterwards
  // shows that it did.
  t.console.Press(platform::KeyForChar(' '));  // the notice's key

  ASSERT_TRUE(RebuildTotals(st, true).ok());
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  EXPECT_EQ(st.contact, entry);
  ContactRecord c;
  ASSERT_TRUE(st.log->ReadContact(turned, &c));
  EXPECT_EQ(c.Call(), "KH6/W9QX   ");
  EXPECT_EQ(c.QslReceived(), "N");
  // The keys were renewed with the records: key 1 finds the new calls.
  std::vector<std::string> calls = CallsUnderKey1();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "KH6/W9QX   "), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "VE3/W9QX   "), calls.end());
  // A store that only added new keys would pass the two checks above and still leave the old call
  // to be found.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "W9QX/KH6   "), calls.end());

  bool found = false;
  ASSERT_TRUE(st.countries->ReadCountry(100, &found).ok());
  EXPECT_EQ(st.countries->buffer.Worked(5, 2), 2);
  // Both contacts on 20 count as worked, but the turned one had a blank QSL field that became "N",
  // so just one is confirmed.
  EXPECT_EQ(st.countries->buffer.Confirmed(5, 2), 1);
  EXPECT_EQ(st.totals->Zone(14, 5, kWorked), 2);

  std::vector<uint8_t> report;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + "REPORT.TXT", &report).ok());
  EXPECT_EQ(std::string(report.begin(), report.end()),
            " Date   Time       Call    Band   Mode  QslReceived\r\n"
            "031592  1200  K1ABC        40     CW     Y\r\n");
  std::vector<uint8_t> mastotl;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + "MASTOTL.PBF", &mastotl).ok());
  // The file must match the totals in memory, so the rebuild has to store its result before it
  // returns.
  EXPECT_TRUE(std::equal(mastotl.begin(), mastotl.end(), st.totals->bytes().begin()));
}

TEST_F(StationRebuild, FromTheMenuNoReportNoNotice) {
  Store(Contact("40 ", "CW ", "Y", 0, 14, "K1ABC"));
  ASSERT_TRUE(RebuildTotals(st, false).ok());  // no key scripted: nothing may wait
  EXPECT_FALSE(t.fs.Exists(t.dir + "REPORT.TXT"));
}

TEST_F(StationRebuild, AddedContactsAreCountedThroughTheStoreHook) {
  // The last argument is true here, where Store passes false, and turns the counting on. Country
  // 340 has the parent 314, so the one contact must show up in both.
  ASSERT_TRUE(st.log->AddContact(Contact("20 ", "SSB", "Y", 340, 4), 340, 17, true, true));
  bool found = false;
  ASSERT_TRUE(st.countries->ReadCountry(314, &found).ok());
  EXPECT_EQ(st.countries->buffer.Confirmed(5, 2), 1);
  EXPECT_EQ(st.totals->Country(340, kConfirmed), 1);
}

}  // namespace
}  // namespace mx
