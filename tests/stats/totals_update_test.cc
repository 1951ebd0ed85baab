/*
 * Checks how counting, editing, confirming and deleting one contact move two sets of counters: the
 * Tally by band and mode in each country's record, and the master totals by zone and by country.
 * Each test counts a contact through CountContact, may then adjust it, and reads the counters back
 * from memory. Besides the expected counters, many tests compare the sum of all of them, which
 * catches a count that landed in a wrong place. The write and sync counters of the table show
 * whether anything was stored or committed.
 */
#include "stats/totals_update.h"

#include <gtest/gtest.h>

#include <numeric>

#include "contact_fixture.h"
#include "memory_tally_table.h"
#include "stats/counters.h"
#include "stats/master_totals.h"

namespace mx {
namespace {

using testing::Contact;

// Adds all the bytes of the totals as an int, so the result does not wrap at 255. With small
// counts an exact sum proves that no counter outside those checked by name was touched.
int Sum(const MasterTotals& t) {
  return std::accumulate(t.bytes().begin(), t.bytes().end(), 0);
}

// Each test gets a fresh fixture, so all counters start at zero. The record buffer is handed to
// every call and is overwritten by it, so nothing may be kept there between calls.
class TotalsUpdate : public ::testing::Test {
 protected:
  testing::MemoryTallyTable table{400};
  MasterTotals totals;
  TotalsFiles files{table, totals};
  CountryBytes buffer{};

  // A failed assertion leaves only this helper; the test goes on, though it is marked as failed.
  void Count(const ContactRecord& c, bool commit = false) {
    ASSERT_TRUE(CountContact(files, buffer, c, commit).ok());
  }
};

// The master sum of 4 is one worked and one confirmed count for zone 14, and the same pair for
// country 100. The table sum of 2 is the pair in the country's own record, kept at index 99
// because countries are numbered from 1.
TEST_F(TotalsUpdate, ConfirmedContactCountedEverywhere) {
  Count(Contact("20 ", "SSB", "Y", 100, 14), true);
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 1);
  EXPECT_EQ(table.Tally(100, 5, 2, kConfirmed), 1);
  EXPECT_EQ(table.TallySum(), 2);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 1);
  EXPECT_EQ(totals.Zone(14, 5, kConfirmed), 1);
  EXPECT_EQ(totals.Country(100, kWorked), 1);
  EXPECT_EQ(totals.Country(100, kConfirmed), 1);
  EXPECT_EQ(Sum(totals), 4);
  EXPECT_EQ(table.syncs, 1);
  EXPECT_EQ(buffer, table.records[99]);  // the buffer holds the record last written
}

// The band is given without its trailing blank here and must still be found as band 3. The master
// sum of 2 is zone 3 and country 7, worked only.
TEST_F(TotalsUpdate, WorkedContactCountsOnlyWorked) {
  Count(Contact("40", "CW ", "N", 7, 3));
  EXPECT_EQ(table.Tally(7, 3, 1, kWorked), 1);
  EXPECT_EQ(table.TallySum(), 1);
  EXPECT_EQ(totals.Zone(3, 3, kWorked), 1);
  EXPECT_EQ(totals.Country(7, kWorked), 1);
  EXPECT_EQ(Sum(totals), 2);
  EXPECT_EQ(table.syncs, 0);  // no commit asked
}

// Commit is asked for every case, yet neither a write nor a sync may happen: a contact that cannot
// be counted has to be turned away before the table is touched. With 400 records, 401 is the first
// number past the end.
TEST_F(TotalsUpdate, UncountableContactsChangeNothing) {
  const ContactRecord cases[] = {
      Contact("20 ", "SSB", " ", 100),  // blank QSL
      Contact("20 ", "SSB", "", 100),   // empty QSL
      Contact("11 ", "SSB", "Y", 100),  // no such band
      Contact("20 ", "XYZ", "Y", 100),  // no such mode
      Contact("20 ", "SSB", "Y", 0),    // no country
      Contact("20 ", "SSB", "Y", 401),  // beyond the country file
      Contact("20 ", "SSB", "Y", 998),  // MARS
      Contact("20 ", "SSB", "Y", -3),
  };
  for (const ContactRecord& c : cases) Count(c, true);
  EXPECT_EQ(table.TallySum(), 0);
  EXPECT_EQ(table.writes, 0);
  EXPECT_EQ(table.syncs, 0);
  EXPECT_EQ(Sum(totals), 0);
}

// A contact with entry 340 is counted for 340 and again for its parent 314, but its zone only
// once. That gives a table sum of 2 and a master sum of 3 (two countries, one zone); an entry
// without a parent gives 1 and 2. Each case has its own table and totals, so that these sums are
// exact.
TEST_F(TotalsUpdate, SubEntriesCountForTheirParent) {
  struct Case {
    int country, parent;
  } cases[] = {{340, 314}, {379, 324}, {315, 324}, {328, 0}, {329, 0}, {314, 0}};
  for (const Case& c : cases) {
    testing::MemoryTallyTable t(400);
    MasterTotals m;
    TotalsFiles f{t, m};
    ASSERT_TRUE(CountContact(f, buffer, Contact("15", "CW ", "N", c.country, 5), false).ok());
    EXPECT_EQ(t.Tally(c.country, 7, 1, kWorked), 1) << c.country;
    EXPECT_EQ(m.Country(c.country, kWorked), 1) << c.country;
    EXPECT_EQ(m.Zone(5, 7, kWorked), 1) << "zone counted once for " << c.country;
    if (c.parent != 0) {
      EXPECT_EQ(t.Tally(c.parent, 7, 1, kWorked), 1) << c.country;
      EXPECT_EQ(m.Country(c.parent, kWorked), 1) << c.country;
    }
    EXPECT_EQ(t.TallySum(), c.parent ? 2 : 1) << c.country;
    EXPECT_EQ(Sum(m), c.parent ? 3 : 2) << c.country;
  }
}

// Zones 0 and 41 lie just outside 1 to 40. Both contacts still count for the country, and the
// master sum of 2 is used up by the country total, so no zone counter moved.
TEST_F(TotalsUpdate, ZoneOutsideRangeLeavesZoneTotals) {
  Count(Contact("20 ", "SSB", "N", 100, 0));
  Count(Contact("20 ", "SSB", "N", 100, 41));
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 2);
  EXPECT_EQ(totals.Country(100, kWorked), 2);
  EXPECT_EQ(Sum(totals), 2);
}

TEST_F(TotalsUpdate, AmCountsAsModeEightWithFst) {
  Count(Contact("20 ", "AM ", "N", 100));
  Count(Contact("20 ", "FST", "N", 100));
  EXPECT_EQ(table.Tally(100, 5, 8, kWorked), 2);
}

// Counters stop at 254, each on its own: the confirmed tally goes from 253 to 254 and stays there,
// while the confirmed country total, starting at 0, still reaches 2.
TEST_F(TotalsUpdate, CountersSaturate) {
  table.SetTally(100, 5, 2, kWorked, 254);
  table.SetTally(100, 5, 2, kConfirmed, 253);
  totals.Country(100, kWorked) = 254;
  totals.Zone(14, 5, kWorked) = 254;
  Count(Contact("20 ", "SSB", "Y", 100, 14));
  Count(Contact("20 ", "SSB", "Y", 100, 14));
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 254);
  EXPECT_EQ(table.Tally(100, 5, 2, kConfirmed), 254);
  EXPECT_EQ(totals.Country(100, kWorked), 254);
  EXPECT_EQ(totals.Country(100, kConfirmed), 2);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 254);

  // Country 101 was never counted. Taking a contact away from a zero counter must leave 0, not
  // wrap round to 255.
  ContactRecord gone = Contact("40", "CW ", "Y", 101);
  ASSERT_TRUE(AdjustTotalsForDelete(files, gone, buffer).ok());
  EXPECT_EQ(table.Tally(101, 3, 1, kWorked), 0);
  EXPECT_EQ(table.Tally(101, 3, 1, kConfirmed), 0);
}

// Deleting commits by itself, hence one more sync although the count before asked for none. The
// master totals keep the deleted contact, as the parent's tally does.
TEST_F(TotalsUpdate, DeleteTakesOnlyTheTally) {
  ContactRecord c = Contact("20 ", "SSB", "Y", 340, 4);
  Count(c);
  const int master_before = Sum(totals);
  const int syncs = table.syncs;
  ASSERT_TRUE(AdjustTotalsForDelete(files, c, buffer).ok());
  EXPECT_EQ(table.Tally(340, 5, 2, kWorked), 0);
  EXPECT_EQ(table.Tally(340, 5, 2, kConfirmed), 0);
  EXPECT_EQ(table.Tally(314, 5, 2, kWorked), 1);  // parent stays until a rebuild
  EXPECT_EQ(Sum(totals), master_before);
  EXPECT_EQ(table.syncs, syncs + 1);

  // A contact with a blank QSL letter or no country was never counted, so deleting it must not
  // write at all.
  const int writes = table.writes;
  ASSERT_TRUE(AdjustTotalsForDelete(files, Contact("20 ", "SSB", " ", 340), buffer).ok());
  ASSERT_TRUE(AdjustTotalsForDelete(files, Contact("20 ", "SSB", "Y", 0), buffer).ok());
  EXPECT_EQ(table.writes, writes);
}

// One edit and the two cells it may touch. If the edit keeps band and mode, old and new name the
// same cell and must carry the same expected values.
struct EditCase {
  const char* name;
  ContactRecord old, edited;
  // Expected (band, mode, worked, confirmed) of country 100 afterwards, from one old count.
  int old_band, old_mode, old_w, old_c;
  int new_band, new_mode, new_w, new_c;
};

// An edit moves a count only if the old contact had one: going from blank to Y leaves 0/0, since
// nothing was counted before. An edit to a band that does not exist takes the old count out and
// puts nothing back.
TEST_F(TotalsUpdate, EditsOfTheSameCountry) {
  const EditCase cases[] = {
      {"N to Y", Contact("20 ", "SSB", "N", 100), Contact("20 ", "SSB", "Y", 100), 5, 2, 1, 1, 5, 2,
       1, 1},
      {"Y to N", Contact("20 ", "SSB", "Y", 100), Contact("20 ", "SSB", "N", 100), 5, 2, 1, 0, 5, 2,
       1, 0},
      {"blank to Y", Contact("20 ", "SSB", " ", 100), Contact("20 ", "SSB", "Y", 100), 5, 2, 0, 0,
       5, 2, 0, 0},
      {"band and QSL", Contact("20 ", "SSB", "N", 100), Contact("40 ", "SSB", "Y", 100), 5, 2, 0, 0,
       3, 2, 1, 1},
      {"mode", Contact("20 ", "CW ", "Y", 100), Contact("20 ", "AM ", "Y", 100), 5, 1, 0, 0, 5, 8,
       1, 1},
      {"band to no band", Contact("20 ", "SSB", "Y", 100), Contact("11 ", "SSB", "Y", 100), 5, 2, 0,
       0, 5, 2, 0, 0},
  };
  for (const EditCase& e : cases) {
    testing::MemoryTallyTable t(400);
    MasterTotals m;
    TotalsFiles f{t, m};
    ASSERT_TRUE(CountContact(f, buffer, e.old, false).ok());
    const int syncs = t.syncs;
    // The edited contact comes first and the old one second; swapped, the count would move the
    // wrong way.
    ASSERT_TRUE(AdjustTotalsForEdit(f, e.edited, e.old, buffer).ok()) << e.name;
    EXPECT_EQ(t.Tally(100, e.old_band, e.old_mode, kWorked), e.old_w) << e.name;
    EXPECT_EQ(t.Tally(100, e.old_band, e.old_mode, kConfirmed), e.old_c) << e.name;
    EXPECT_EQ(t.Tally(100, e.new_band, e.new_mode, kWorked), e.new_w) << e.name;
    EXPECT_EQ(t.Tally(100, e.new_band, e.new_mode, kConfirmed), e.new_c) << e.name;
    // The old cell is added only when it differs from the new one, or it would be counted twice.
    // For the mode case that is 1 + 1 in mode 8 plus 0 + 0 in mode 1, so 2.
    EXPECT_EQ(t.TallySum(),
              e.new_w + e.new_c +
                  (e.old_band == e.new_band && e.old_mode == e.new_mode ? 0 : e.old_w + e.old_c))
        << e.name;
    EXPECT_EQ(t.syncs, syncs + 1) << e.name;
  }
}

// A LoTW confirmation merged into a worked contact leaves every counter as if the contact
// had been logged confirmed: Tally, parent, zone and country totals (the award reports').
TEST_F(TotalsUpdate, ImportedConfirmationCountsWhereALoggedOneWould) {
  // Each contact takes two ways: counted as worked and then recounted as confirmed, or counted as
  // confirmed at once. For the blank letter the first count does nothing, so the recount has to
  // add the worked count as well as the confirmed one.
  const ContactRecord cases[] = {
      Contact("20 ", "FT8", "N", 100, 14),  // a country of its own
      Contact("15", "CW ", "N", 340, 5),    // a state entry counted for its parent 314
      Contact("40 ", "SSB", " ", 100, 14),  // a blank letter: not counted before
  };
  for (const ContactRecord& worked : cases) {
    SCOPED_TRACE(worked.Mode() + " " + std::to_string(worked.Country()));
    ContactRecord confirmed = worked;
    confirmed.SetQslReceived("Y");
    testing::MemoryTallyTable merged_table(400), logged_table(400);
    MasterTotals merged, logged;
    TotalsFiles merged_files{merged_table, merged}, logged_files{logged_table, logged};
    ASSERT_TRUE(CountContact(merged_files, buffer, worked, false).ok());
    ASSERT_TRUE(RecountConfirmed(merged_files, buffer, confirmed, worked).ok());
    ASSERT_TRUE(CountContact(logged_files, buffer, confirmed, false).ok());
    // All bytes and whole records are compared, so a stray count in any counter shows up.
    EXPECT_EQ(merged.bytes(), logged.bytes());
    EXPECT_EQ(merged_table.records, logged_table.records);
  }
}

TEST_F(TotalsUpdate, EditOfTheZoneMovesZoneTotals) {
  ContactRecord old = Contact("20 ", "SSB", "Y", 100, 14);
  Count(old);
  ContactRecord edited = Contact("20 ", "SSB", "Y", 100, 15);
  ASSERT_TRUE(AdjustTotalsForEdit(files, edited, old, buffer).ok());
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 0);
  EXPECT_EQ(totals.Zone(14, 5, kConfirmed), 0);
  EXPECT_EQ(totals.Zone(15, 5, kWorked), 1);
  EXPECT_EQ(totals.Zone(15, 5, kConfirmed), 1);
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 1);  // out and back in
}

// The edits form a chain, each starting from the counters the last one left: country 100 to 340,
// on to 101 in zone 39, back to 340 in zone 14, then to no country. The old contact given must be
// the one counted at that moment.
TEST_F(TotalsUpdate, EditOfTheCountryMovesTallyAndCountryTotals) {
  ContactRecord old = Contact("20 ", "SSB", "Y", 100, 14);
  Count(old);
  ContactRecord edited = Contact("20 ", "SSB", "Y", 340, 14);
  ASSERT_TRUE(AdjustTotalsForEdit(files, edited, old, buffer).ok());
  EXPECT_EQ(table.Tally(100, 5, 2, kWorked), 0);
  EXPECT_EQ(table.Tally(340, 5, 2, kWorked), 1);
  EXPECT_EQ(table.Tally(340, 5, 2, kConfirmed), 1);
  EXPECT_EQ(table.Tally(314, 5, 2, kWorked), 0);  // parents are not adjusted
  EXPECT_EQ(totals.Country(100, kWorked), 0);
  EXPECT_EQ(totals.Country(340, kConfirmed), 1);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 1);  // zones stay on a change of country

  // A change of zone with it (a call resolved again takes its new country's zone) moves
  // the zone totals too.
  ContactRecord elsewhere = Contact("20 ", "SSB", "Y", 101, 39);
  ASSERT_TRUE(AdjustTotalsForEdit(files, elsewhere, edited, buffer).ok());
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 0);
  EXPECT_EQ(totals.Zone(14, 5, kConfirmed), 0);
  EXPECT_EQ(totals.Zone(39, 5, kWorked), 1);
  EXPECT_EQ(totals.Zone(39, 5, kConfirmed), 1);
  ASSERT_TRUE(AdjustTotalsForEdit(files, edited, elsewhere, buffer).ok());
  EXPECT_EQ(totals.Zone(39, 5, kWorked), 0);
  EXPECT_EQ(totals.Zone(14, 5, kWorked), 1);

  // From or to a country that is not in the file: only the side that is.
  ASSERT_TRUE(AdjustTotalsForEdit(files, Contact("20 ", "SSB", "Y", 0), edited, buffer).ok());
  EXPECT_EQ(table.Tally(340, 5, 2, kWorked), 0);
  EXPECT_EQ(totals.Country(340, kWorked), 0);
}

}  // namespace
}  // namespace mx
