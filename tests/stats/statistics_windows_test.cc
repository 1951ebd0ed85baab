/*
 * Opens the statistics windows on a test station and compares their cells and texts with counts
 * prepared beforehand. The counts are set directly as tallies or come from added contacts. The
 * windows wait for a key and remove themselves afterwards, so the keys are scripted before the
 * call and the checks read copies of the screen taken while a window was up. In the worked and
 * confirmed totals, C leads on to a second page for the states.
 */
#include "stats/statistics_windows.h"

#include <gtest/gtest.h>

#include "clock/id_timer.h"
#include "contact_fixture.h"
#include "platform/keys.h"
#include "stats/counters.h"
#include "stats_station.h"

namespace mx {
namespace {

using platform::KeyForChar;
using testing::CellAt;
using testing::TextAt;

class StatisticsWindows : public ::testing::Test {
 protected:
  testing::StatsStation t;
  Station& st = *t.station;
  // The access is checked, so asking for a window that never appeared throws and fails the test.
  const platform::CellGrid& Shown(size_t i) { return t.snapshots.screens.at(i); }
};

TEST_F(StatisticsWindows, CountryStatusMarksEachBandAndMode) {
  t.SetTally(100, 5, 2, true);    // 20 m SSB confirmed
  t.SetTally(100, 3, 1, false);   // 40 m CW worked
  t.SetTally(100, 16, 8, false);  // satellite FST/AM
  bool found = false;
  ASSERT_TRUE(st.countries->ReadCountry(100, &found).ok());
  // With "Y" the last mode row, shared by FST and AM, carries the label AM, as checked at row 17.
  st.config.AmModeColumn = "Y";
  const platform::CellGrid before = st.platform.console.Screen().Snapshot();
  t.console.Press(KeyForChar('x'));
  ShowCountryStatus(st, 100);

  const platform::CellGrid& g = Shown(0);
  EXPECT_EQ(TextAt(g, 54, 6, 13), "Country 100  ");
  // A band stands in column 6 + 4 * band and a mode in row 9 + mode: band 5 with mode 2 gives
  // column 26, row 11, and band 16 with mode 8 gives column 70, row 17.
  EXPECT_EQ(CellAt(g, 26, 11).ch, 'C');
  EXPECT_EQ(CellAt(g, 26, 11).attr, 0x4A);
  EXPECT_EQ(CellAt(g, 18, 10).ch, 'W');
  EXPECT_EQ(CellAt(g, 18, 10).attr, 0x4B);
  EXPECT_EQ(CellAt(g, 70, 17).ch, 'W');
  EXPECT_EQ(CellAt(g, 10, 10).ch, '-');
  EXPECT_EQ(CellAt(g, 10, 10).attr, 0x30);
  EXPECT_EQ(TextAt(g, 5, 17, 3), "AM ");
  EXPECT_EQ(TextAt(g, 5, 16, 3), "STV");
  EXPECT_EQ(st.platform.console.Screen().Snapshot(), before);  // put back after the key

  ShowCountryStatus(st, 0);  // nothing at all: no window, no key
  EXPECT_EQ(t.snapshots.screens.size(), 1u);
}

TEST_F(StatisticsWindows, ZoneTotalsMarkEachZoneAndBand) {
  t.AddContact(testing::Contact("20 ", "SSB", "Y", 100, 14));
  t.AddContact(testing::Contact("160", "CW ", "N", 100, 40));
  t.console.Press(KeyForChar('x'));
  ShowZoneTotals(st);
  const platform::CellGrid& g = Shown(0);
  // A zone stands in column 22 + zone and a band in row 5 + band, so zone 14 on band 5 is column
  // 36, row 10.
  EXPECT_EQ(CellAt(g, 14 + 22, 10).ch, 'C');
  EXPECT_EQ(CellAt(g, 14 + 22, 10).attr, 0x31);
  EXPECT_EQ(CellAt(g, 40 + 22, 6).ch, 'W');
  EXPECT_EQ(CellAt(g, 40 + 22, 6).attr, 0x34);
  EXPECT_EQ(CellAt(g, 23, 6).ch, '.');
  EXPECT_EQ(CellAt(g, 23, 6).attr, 0x30);
  EXPECT_EQ(TextAt(g, 16, 10, 3), "20 ");
}

TEST_F(StatisticsWindows, WorkedConfirmedTotalsAndTheStatesOnC) {
  t.AddContact(testing::Contact("20 ", "SSB", "Y", 100, 14));
  t.AddContact(testing::Contact("20 ", "SSB", "N", 101, 14));
  t.AddContact(testing::Contact("30 ", "CW ", "Y", 102, 14));  // 30 m only
  t.AddContact(testing::Contact("40 ", "CW ", "N", 328, 5));   // a state country
  // On the first page 340 and 379 count only through their parents 314 and 324. On the states page
  // 340 counts as itself, while 379 is no state and is left out.
  t.AddContact(testing::Contact("40 ", "CW ", "Y", 340, 5));   // a state entry (and 314)
  t.AddContact(testing::Contact("40 ", "CW ", "N", 379, 5));   // a province entry (and 324)
  st.config.AmModeColumn = "Y";
  t.console.Press(KeyForChar('z'));  // typed ahead: discarded
  // The pause keeps c and x from being thrown away together with the z.
  t.console.Pause(1).Press(KeyForChar('c')).Press(KeyForChar('x'));
  ASSERT_TRUE(ShowWorkedConfirmedTotals(st).ok());
  ASSERT_EQ(t.snapshots.screens.size(), 2u);

  const platform::CellGrid& g = Shown(0);
  EXPECT_EQ(TextAt(g, 15, 8, 4), " 2/1");  // 20 m SSB: 100 and 101 worked, 100 confirmed
  EXPECT_EQ(CellAt(g, 16, 8).attr, 0x1E);
  EXPECT_EQ(CellAt(g, 18, 8).attr, 0x1A);
  EXPECT_EQ(TextAt(g, 8, 4, 3), "-/-");    // 160 m CW: nobody
  EXPECT_EQ(TextAt(g, 8, 6, 3), "3/1");    // 40 m CW: 328, 314 (confirmed), 324
  EXPECT_EQ(TextAt(g, 72, 8, 4), " 2/1");  // 20 m band total
  // Worked are 328, 314, 324 and 102; confirmed are 314 and 102.
  EXPECT_EQ(TextAt(g, 8, 21, 3), "4/2");   // CW mode total: 102 as well
  // Worked are 100, 101, 328, 314 and 324, confirmed 100 and 314. Country 102, worked on 30 metres
  // alone, comes in only with the grand total.
  EXPECT_EQ(TextAt(g, 24, 23, 3), "5/2");  // mixed mode: all but the 30 m country
  EXPECT_EQ(TextAt(g, 73, 23, 3), "6/3");  // grand total
  EXPECT_EQ(TextAt(g, 63, 3, 4), " AM ");
  EXPECT_EQ(TextAt(g, 33, 23, 17), "Max Available 339");
  EXPECT_EQ(TextAt(g, 54, 24, 19), "Total Contacts    6");

  const platform::CellGrid& s = Shown(1);
  EXPECT_EQ(TextAt(s, 8, 6, 3), "2/1");    // 40 m CW: 328 and 340 (confirmed)
  EXPECT_EQ(TextAt(s, 8, 22, 3), "2/1");   // mode totals on row 22
  EXPECT_EQ(TextAt(s, 73, 24, 3), "2/1");  // total states
  EXPECT_EQ(TextAt(s, 16, 8, 3), "-/-");
  EXPECT_EQ(TextAt(s, 63, 3, 4), " AM ");
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

TEST_F(StatisticsWindows, AnyOtherKeyLeavesWithoutTheStates) {
  // The x must be left over: if q opened the states page, that page would take it.
  t.console.Pause(1).Press(KeyForChar('q')).Press(KeyForChar('x'));
  ASSERT_TRUE(ShowWorkedConfirmedTotals(st).ok());
  EXPECT_EQ(t.snapshots.screens.size(), 1u);
  EXPECT_EQ(t.console.KeysLeft(), 1u);
}

TEST_F(StatisticsWindows, IdTimerCountdownIsNotDrawnOverTheTotals) {
  st.id_timer = std::make_shared<IdTimer>(t.console, *st.tones, t.ticks);
  st.id_timer->Toggle(false);
  auto second = [&] {
    // Nineteen ticks are enough to make the timer redraw its countdown, as the last check shows.
    for (int i = 0; i < 19; ++i) st.id_timer->Tick();
  };
  // Runs while the window waits for its key, so the timer ticks with the totals still on the
  // screen.
  t.snapshots.while_waiting = second;
  t.console.Pause(1).Press(KeyForChar('x'));
  ASSERT_TRUE(ShowWorkedConfirmedTotals(st).ok());
  EXPECT_EQ(TextAt(Shown(0), 75, 25, 4), std::string(4, '\xC4'));  // the frame, no countdown
  second();  // drawn again once the window is gone
  // The countdown starts at column 75 with one digit for the minutes, so its colon is at column 76
  // whatever the seconds are.
  EXPECT_EQ(TextAt(st.platform.console.Screen().Snapshot(), 76, 25, 1), ":");
}

}  // namespace
}  // namespace mx
