// The location row: bearings and distances, the special numbers, the zone refinements and
// the worked/confirmed marks.
#include "countries/location.h"

#include <gtest/gtest.h>

#include <cmath>

#include "countries/country_tables.h"
#include "logdb/contact_record.h"
#include "small_tables.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

TEST(Bearing, KnownPathAndDirections) {
  // London to New York: initial heading about 288 degrees, about 5570 km.
  Bearing b = ComputeBearing(40.71, -74.01, 51.51, -0.13);
  EXPECT_NEAR(b.heading, 288, 1);
  EXPECT_NEAR(b.km, 5570, 15);
  // The two factors are the miles and kilometres in one degree of arc. The margin allows for both
  // distances being whole numbers.
  EXPECT_NEAR(b.miles, b.km * 69.057 / 111.136, 1.5);
  EXPECT_LT(ComputeBearing(0, 90, 0, 0).heading, 180);   // due east
  EXPECT_GT(ComputeBearing(0, -90, 0, 0).heading, 180);  // due west
}

TEST(Bearing, SameLongitudeIsTakenATenthEast) {
  Bearing north = ComputeBearing(50, -75, 40, -75);
  EXPECT_EQ(north.heading, 0);  // slightly east of due north, not 360
  // Ten degrees of latitude make 1111.36 km, and the cast drops the fraction to give 1111.
  EXPECT_EQ(north.km, static_cast<int>(10.0 * 111.136 * 1.0000001));
}

TEST(Bearing, DegenerateArgumentsStayDefined) {
  // These are the places where the spherical formulas can divide by zero or leave the range of
  // acos: opposite points on the globe, either pole as the target, the station at a pole, and both
  // points the same.
  const double points[][4] = {{0, 180, 0, 0},  {90, 10, 40, 10}, {-90, 0, 40, 10},
                              {40, 10, 90, 0}, {10, 20, 10, 20}, {-10, -160, 10, 20}};
  for (const auto& p : points) {
    Bearing b = ComputeBearing(p[0], p[1], p[2], p[3]);
    EXPECT_GE(b.heading, 0);
    EXPECT_LE(b.heading, 360);
    EXPECT_GE(b.km, 0);
    // Half the way round is 180 * 111.136 = 20004 km, so the limit leaves a little room for
    // rounding.
    EXPECT_LE(b.km, 20100);
  }
}

TEST(Bearing, RoundingAndLongPath) {
  struct Case {
    double b;
    int shown;
  } cases[] = {{359.7, 360}, {123.5, 124}, {123.4, 123}, {123.6, 124}, {0.2, 0}, {179.5, 180}};
  // Rounding does not wrap: 359.7 becomes 360, while 0.2 becomes 0, so north can appear as either
  // number.
  for (const Case& k : cases) EXPECT_EQ(RoundHeading(k.b), k.shown) << k.b;
  EXPECT_EQ(LongPath(360), 180);
  EXPECT_EQ(LongPath(179), 359);
  // The opposite of 180 comes out as 0, not 360.
  EXPECT_EQ(LongPath(180), 0);
}

TEST(ZoneFromCall, RulesOfTheMultiZoneCountries) {
  struct Case {
    int n;
    const char* call;
    int zone;
  } cases[] = {
      {229, "UA9OXX", 18}, {229, "UA9SXX", 16}, {229, "UA9XXX", 17}, {229, "UA0YXX", 23},
      {229, "UA0KXX", 19}, {229, "UA0AXX", 18}, {229, "UA3XXX", 17}, {229, "RA9A0S", 18},
      {229, "UA9", 17},    {229, "UAXXX", 17},  {63, "BY9ABC", 24},  {63, "BY1ABC", 23},
      {247, "VK6ABC", 29}, {247, "VK8AB", 29},  {247, "VK3ABC", 30}, {100, "UA9OXX", 17},
  };
  // The 17 passed in is the country's own zone, returned when no rule applies: country 100 keeps
  // it for the same UA9OXX that gives 18 in country 229. A call with no letter after its digit,
  // such as UA9, also ends at 17.
  for (const Case& k : cases) EXPECT_EQ(ZoneFromCall(k.n, k.call, 17), k.zone) << k.call;
}

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<CountryRecord> recs;
    // Country numbers start at 1 and the vector at 0, hence the "- 1" in the replacements below.
    // With exactly 250 records, 251 is the first number without a country.
    for (int i = 1; i <= 250; ++i)
      recs.push_back(testing::Country("C" + std::to_string(i), 5, 10, 10));
    recs[70 - 1] = testing::Country("Antarctica", 13, -90, 0);
    recs[229 - 1] = testing::Country("Asiatic Russ.", 17, 55.88, 84.08);
    recs[100 - 1] = testing::Country("Japan", 25, 36.4, 138.38);
    recs[250 - 1] = testing::Country("Last One", 9, 0, 0);
    testing::OpenTables(ts, recs, AssignTable{});
    // A row of dots makes untouched cells visible, so the tests can tell a skipped cell from one
    // overwritten with a blank.
    ts.console.Screen().WriteText(1, 20, std::string(80, '.'), 0x1F);
  }
  Station& st() { return *ts.station; }
  std::string Row(int row) { return ts.console.Screen().RowText(row); }
  std::string Row20(int col, int n) { return Row(20).substr(col - 1, n); }
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  void Show(int n) { ASSERT_TRUE(ShowCountry(st(), n, contact).ok()); }

  testing::TestStation ts;
  ContactRecord contact;
};

TEST_F(LocationTest, RowPositions) {
  // Station 41.714775 N 72.727260 W (the test configuration).
  Show(100);
  // The forward bearing runs from the station to Japan and the reverse one from Japan back to the
  // station, so only the order of the two points differs.
  Bearing fwd = ComputeBearing(36.4, 138.38, 41.714775, -72.727260);
  Bearing rev = ComputeBearing(41.714775, -72.727260, 36.4, 138.38);
  char want[64];
  // The text starts in column 2. The name takes columns 30 to 42, padded to 13, and the zone
  // columns 44 and 45. The dots between fields are background that ShowCountry must leave alone,
  // as the dividers stand there.
  std::snprintf(want, sizeof want, "%3d.%5d-%5d.%3d.%3d.%3d.Japan        .25", fwd.heading,
                fwd.miles, fwd.km, LongPath(fwd.heading), rev.heading, LongPath(rev.heading));
  EXPECT_EQ(Row20(2, 44), want);
  EXPECT_EQ(contact.CqZone(), 25);
  EXPECT_EQ(Row20(1, 1), ".");
}

TEST_F(LocationTest, SpecialNumbersShowTheirText) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {{0, "NONE         "},
               {999, "MARITIME MOB."},
               {998, "MARS CONTACT "},
               {251, "   UNKNOWN   "},
               {-3, "   UNKNOWN   "}};
  // A zone set beforehand shows that the special numbers leave the contact's zone as it was.
  contact.SetCqZone(33);
  for (const Case& k : cases) {
    ts.console.Screen().WriteText(1, 20, std::string(80, '.'), 0x1F);
    Show(k.n);
    EXPECT_EQ(Row20(30, 13), k.text) << k.n;
    // Together with the next check this covers the row outside the name field, so no old bearing
    // or zone is blanked either.
    EXPECT_EQ(Row20(1, 29), std::string(29, '.')) << k.n;
    EXPECT_EQ(Row20(43, 38), std::string(38, '.')) << k.n;
  }
  EXPECT_EQ(contact.CqZone(), 33);
}

// Each special text covers the whole name shown before it ("NONE" must not leave "NONEISLE").
TEST_F(LocationTest, SpecialTextsCoverALongerNameBeforeThem) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {{0, "NONE         "}, {999, "MARITIME MOB."}, {251, "   UNKNOWN   "}};
  for (const Case& k : cases) {
    Show(229);
    // This name fills the 13 columns completely, so a shorter text written without padding would
    // leave some of it behind.
    ASSERT_EQ(Row20(30, 13), "Asiatic Russ.");
    Show(k.n);
    EXPECT_EQ(Row20(30, 13), k.text) << k.n;
  }
}

TEST_F(LocationTest, LastRecordIsAUsableCountry) {
  // The highest number in the table must still count as a country; 251, one higher, is shown as
  // unknown above.
  Show(250);
  EXPECT_EQ(Row20(30, 13), "Last One     ");
  EXPECT_EQ(contact.CqZone(), 9);
}

TEST_F(LocationTest, RoundTableSetsTheZoneButDrawsNothing) {
  st().entry.round_table = true;
  platform::CellGrid before = ts.console.Screen().Snapshot();
  // The call must be in the contact before ShowCountry runs, because the zone is refined from it:
  // the record says 17 and UA9O makes it 18.
  contact.SetPaddedCall("UA9OXX");
  Show(229);
  EXPECT_EQ(contact.CqZone(), 18);
  EXPECT_EQ(ts.console.Screen().Snapshot(), before);
  ClearLocation(st());
  EXPECT_EQ(ts.console.Screen().Snapshot(), before);
}

TEST_F(LocationTest, RefinedZoneIsShown) {
  contact.SetPaddedCall("UA0YXX");
  Show(229);
  EXPECT_EQ(Row20(44, 2), "23");
}

TEST_F(LocationTest, AntarcticZoneAskedUntilAKeyOneToSeven) {
  // The "x" and the "9" are passed over and the "3" answers with zone 29, which replaces the 13 of
  // the record. No key left over means the question ended at the first valid one.
  ts.console.Type("x93");
  Show(70);
  EXPECT_EQ(contact.CqZone(), 29);
  EXPECT_EQ(ts.console.KeysLeft(), 0u);
  EXPECT_EQ(st().windows->Depth(), 0u);
  EXPECT_EQ(Row20(44, 2), "29");
}

TEST_F(LocationTest, AntarcticZoneWithParametersShowsTheEntryRowWindow) {
  st().has_parameters = true;
  int redraws = 0;
  st().countries->redraw_entry_row = [&](Station&) {
    ++redraws;
    // The redraw happens while the question window is still open. The counter checked below proves
    // that this callback, and so this check, really ran.
    EXPECT_EQ(st().windows->Depth(), 1u);
  };
  ts.console.Type("7");
  Show(70);
  EXPECT_EQ(contact.CqZone(), 39);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(st().windows->Depth(), 0u);
}

TEST_F(LocationTest, ClearLocationKeepsTheDividers) {
  ClearLocation(st());
  // Code 0xBA is the double vertical line of the PC character set. The lines belong in columns 5,
  // 17, 21, 25, 29 and 43, the gaps between the fields that ShowCountry fills; the dash between
  // miles and kilometres is cleared too.
  const std::string d = "\xBA";
  EXPECT_EQ(Row20(2, 16), "   " + d + "           " + d);
  EXPECT_EQ(Row20(18, 12), "   " + d + "   " + d + "   " + d);
  EXPECT_EQ(Row20(30, 16), "             " + d + "  ");
  EXPECT_EQ(Row20(54, 26), std::string(26, ' '));
  EXPECT_EQ(Row(22).substr(53, 26), std::string(26, ' '));
  EXPECT_EQ(Row20(80, 1), ".");
}

TEST_F(LocationTest, BandMarksOfTheHfGroup) {
  // The arguments of the setters are band, mode column and count. Confirmed outranks worked, so
  // band 1 shows C although both counts are set, and band 3 shows C with nothing worked.
  CountryRecord c = testing::Country("X", 1, 0, 0);
  c.SetWorked(5, 1, 1);  // 20 m CW worked
  c.SetWorked(1, 1, 2);  // 160 m CW worked and confirmed
  c.SetConfirmed(1, 1, 1);
  c.SetConfirmed(3, 2, 1);  // 40 m SSB confirmed only
  c.SetWorked(12, 1, 1);    // a VHF band: not in this group
  st().entry.first_mode_column = 1;
  st().entry.second_mode_column = 2;
  contact.SetPaddedBand("20");
  ShowBandMarks(st(), contact, c);
  // The first mode column is drawn on row 20 and the second on row 22. A band takes three cells:
  // band 1 is at offset 0, band 3 at 6 and band 5 at 12.
  EXPECT_EQ(Row20(54, 26), "C           W             ");
  EXPECT_EQ(Row(22).substr(53, 26), "      C                   ");
}

TEST_F(LocationTest, BandMarksOfTheVhfGroupNeedTheVhfLayout) {
  CountryRecord c = testing::Country("X", 1, 0, 0);
  c.SetWorked(12, 1, 1);
  st().entry.first_mode_column = 1;
  st().entry.second_mode_column = 2;
  contact.SetPaddedBand("6");
  ShowBandMarks(st(), contact, c);
  // The contact's band picks the VHF group, but its marks would stand under HF headings here, so
  // the row stays blank until vhf_layout is set.
  EXPECT_EQ(Row20(54, 26), std::string(26, ' ')) << "HF heading shown: marks hidden";
  st().entry.vhf_layout = true;
  ShowBandMarks(st(), contact, c);
  EXPECT_EQ(Row20(54, 26), "        W                 ");
  st().entry.round_table = true;
  // The cells in columns 54 and 55 were blank already, so letters are put there to show that
  // nothing is drawn while round_table is set.
  ts.console.Screen().WriteText(54, 20, "zz", 0x07);
  ShowBandMarks(st(), contact, c);
  EXPECT_EQ(Row20(54, 2), "zz");
}

}  // namespace
}  // namespace mx
