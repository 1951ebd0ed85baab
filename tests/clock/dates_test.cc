/*
 * Checks date conversion and validation, day and second arithmetic, and the clock fields of the
 * entry row. The first tests call plain functions with tables of cases. The later ones set a fake
 * clock and the configuration, call the update, and then compare the contact record with the
 * screen, because the two can differ while the clock is held or a window covers the row.
 */
#include "clock/dates.h"

#include <gtest/gtest.h>

#include "clock/clock_fields.h"
#include "config/config_record.h"
#include "test_station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

// Stored dates are year, month, day. Order M turns 920315 into 031592, D into 150392, and an
// unknown order such as X leaves it as it is, like Y.
TEST(DatesTest, ShownAndStoredByDateOrder) {
  struct {
    const char* order;
    const char* stored;
    const char* shown;
  } cases[] = {{"M", "920315", "031592"},
               {"D", "920315", "150392"},
               {"Y", "920315", "920315"},
               {"D", "920401", "010492"},
               {"X", "920315", "920315"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(DateToShown(c.stored, c.order), c.shown);
    EXPECT_EQ(DateToStored(c.shown, c.order), c.stored);
  }
  EXPECT_EQ(ShownDateText("150392"), "15/03/92");
}

// The years of the century window are in century_dates_test.cc (tests/modules).
TEST(DatesTest, ValidDatesCountMonthsAndLeapYears) {
  // 1992 is a leap year and 1993 is not, which decides the two 29 February cases; a blank in place
  // of a digit is refused too.
  struct {
    const char* date;
    bool valid;
  } cases[] = {{"920229", true},  {"930229", false}, {"921231", true},  {"921232", false},
               {"921301", false}, {"920001", false}, {"920100", false}, {"9201 1", false},
               {"920431", false}, {"920430", true}};
  for (const auto& c : cases) EXPECT_EQ(IsValidStoredDate(c.date), c.valid) << c.date;
}

TEST(DatesTest, SecondsCarryIntoDaysBothWays) {
  DayTime t{100, 23 * 3600 + 30 * 60};
  // 23:30 plus 5 hours is 102600 seconds; taking off one day of 86400 leaves 16200, which is 4:30
  // on day 101.
  DayTime later = AddSeconds(t, 5 * 3600);
  EXPECT_EQ(later.day, 101);
  EXPECT_EQ(later.seconds, 4 * 3600 + 30 * 60);
  DayTime earlier = AddSeconds({100, 3600}, -2 * 3600);
  EXPECT_EQ(earlier.day, 99);
  EXPECT_EQ(earlier.seconds, 23 * 3600);
}

class ClockFieldsTest : public ::testing::Test {
 protected:
  testing::TestStation t_;
  Station& st() { return *t_.station; }
};

TEST_F(ClockFieldsTest, UtcRollsOverIntoTheNextYear) {
  t_.clock.SetNow({1992, 12, 31, 23, 30, 15});
  st().config.UtcOffset = 5;
  st().config.StationLongitudeDir = "W";
  st().config.DateOrder = "M";
  st().entry.utc = true;
  UpdateClockFields(st());
  EXPECT_EQ(st().contact.Date(), "930101");
  EXPECT_EQ(st().contact.Time(), "0430");
  EXPECT_EQ(st().entry.shown_date, "010193");
  EXPECT_EQ(t_.console.Screen().RowText(4).substr(1, 8), "01/01/93");
  EXPECT_EQ(t_.console.Screen().RowText(4).substr(10, 4), "0430");
}

TEST_F(ClockFieldsTest, OffsetRule) {
  struct {
    int offset;
    const char* dir;
    int hours;
  } cases[] = {{5, "W", 5}, {-3, "W", -3}, {-25, "E", 1}, {-21, "E", -3}, {5, "E ", 5}};
  // A direction of exactly "E" gives -(offset + 24), so -25 becomes 1 and -21 becomes -3.
  // Otherwise the offset is used unchanged, even for "E " with its trailing blank.
  for (const auto& c : cases) {
    st().config.UtcOffset = static_cast<int16_t>(c.offset);
    st().config.StationLongitudeDir = c.dir;
    EXPECT_EQ(UtcOffsetHours(st().config), c.hours) << c.offset << c.dir;
  }
}

TEST_F(ClockFieldsTest, LocalTimeAndTheHoldFlag) {
  t_.clock.SetNow({1993, 2, 15, 9, 5, 59});
  st().entry.utc = false;
  UpdateClockFields(st());
  EXPECT_EQ(st().contact.Time(), "0905");  // seconds dropped, not rounded
  EXPECT_EQ(st().contact.Date(), "930215");
  st().entry.hold_clock = true;
  t_.clock.SetNow({1993, 2, 16, 10, 0, 0});
  UpdateClockFields(st());
  // Holding the clock freezes the time in the contact, while the time on the screen goes on.
  EXPECT_EQ(st().contact.Time(), "0905");
  EXPECT_EQ(t_.console.Screen().RowText(4).substr(10, 4), "1000");
}

// The totals window (Alt-Q) covers the entry row: its first row stays as drawn, and the time
// is drawn again once the window is gone.
TEST_F(ClockFieldsTest, AWindowOverTheEntryRowKeepsItsCells) {
  st().entry.utc = false;
  st().windows->ShowWindow(win::kWkconf, 0, false);
  const std::string covered = t_.console.Screen().RowText(4);
  t_.clock.SetNow({2026, 12, 21, 19, 44, 0});
  UpdateClockFields(st());
  EXPECT_EQ(st().contact.Time(), "1944");
  EXPECT_EQ(t_.console.Screen().RowText(4), covered);
  st().windows->RemoveWindow(0);
  // The clock has not moved since the hidden update, so this drawing must not depend on a changed
  // time.
  UpdateClockFields(st());
  EXPECT_EQ(t_.console.Screen().RowText(4).substr(10, 4), "1944");
}

TEST_F(ClockFieldsTest, UtcStatusTextAndToggle) {
  st().entry.utc = false;
  st().entry.idle_counter = 0;
  // With true the state is only drawn, so LOCAL stays; the later call with false switches it to
  // UTC.
  SetUtcState(st(), true);
  EXPECT_EQ(t_.console.Screen().RowText(25).substr(29, 5), "LOCAL");
  EXPECT_EQ(t_.console.Screen().Get(30, 25).attr, 52);
  EXPECT_EQ(st().entry.idle_counter, st().entry.idle_threshold - 1);
  SetUtcState(st(), false);
  EXPECT_TRUE(st().entry.utc);
  EXPECT_EQ(t_.console.Screen().RowText(25).substr(29, 5), " UTC ");
  EXPECT_EQ(t_.console.Screen().Get(30, 25).attr, 48);
}

}  // namespace
}  // namespace mx
