// The file formats: character indexes, entry kinds, the assignment record and its start-up
// overrides, the country record's fields, and the open country file.
#include <gtest/gtest.h>

#include "countries/country_tables.h"
#include "platform/file_system.h"
#include "small_tables.h"

namespace mx {
namespace {

using testing::Country;
using testing::TestStation;

// Digits take 1 to 10 and capitals 11 to 36; 0 means no index. Lower case is not folded, so 'a'
// gives 0 just as a blank or a slash does.
TEST(CharIndex, AlphabetPositions) {
  struct Case {
    char c;
    int index;
  } cases[] = {{'0', 1}, {'9', 10}, {'A', 11}, {'Z', 36}, {' ', 0}, {'/', 0}, {'a', 0}, {'@', 0}};
  for (const Case& k : cases) EXPECT_EQ(CharIndex(k.c), k.index) << k.c;
  for (int i = 1; i <= 36; ++i) EXPECT_EQ(CharIndex(IndexChar(i)), i);
}

// Both ends of each range are tried: 37 to 124 continue in another row, 125 to 200 name a choice
// list, 201 to 900 are countries. Values outside, negative ones included, count as unassigned.
TEST(EntryKind, ValueRanges) {
  struct Case {
    int16_t v;
    EntryKind kind;
  } cases[] = {
      {0, EntryKind::kUnassigned},     {1, EntryKind::kUnassigned},
      {36, EntryKind::kUnassigned},    {37, EntryKind::kContinuation},
      {124, EntryKind::kContinuation}, {125, EntryKind::kChoiceList},
      {200, EntryKind::kChoiceList},   {201, EntryKind::kCountry},
      {900, EntryKind::kCountry},      {901, EntryKind::kUnassigned},
      {-5, EntryKind::kUnassigned},    {-32768, EntryKind::kUnassigned},
  };
  for (const Case& k : cases) EXPECT_EQ(KindOf(k.v), k.kind) << k.v;
}

// The record is 200 rows of 36 two-byte entries, 14400 bytes, and one byte less is refused. Row 2,
// column 36 starts at 72 + 70 = 142, where -2 is stored as FE FF.
TEST(AssignTable, RecordLayoutAndRoundTrip) {
  AssignTable t;
  t.SetEntry(1, 1, 37);
  t.SetEntry(2, 36, -2);
  t.SetEntry(200, 36, 586);
  auto bytes = t.Encode();
  // Row i, column j at 72 (i - 1) + 2 (j - 1), little-endian.
  EXPECT_EQ(bytes[0], 37);
  EXPECT_EQ(bytes[72 + 70], 0xFE);
  EXPECT_EQ(bytes[72 + 71], 0xFF);
  EXPECT_EQ(bytes[72 * 199 + 70], 586 & 0xFF);
  EXPECT_EQ(bytes[72 * 199 + 71], 586 >> 8);
  AssignTable back;
  ASSERT_TRUE(back.Decode(bytes).ok());
  EXPECT_EQ(back, t);
  EXPECT_FALSE(back.Decode(std::span<const uint8_t>(bytes).first(14399)).ok());
}

// One entry starts empty and the other holds a choice list; both are replaced. With a country base
// of 200, 586 and 512 stand for countries 386 and 312.
TEST(AssignTable, StartupOverridesWhateverTheFileHolds) {
  AssignTable t;
  t.SetEntry(78, 2, 0);
  t.SetEntry(78, 9, 130);
  t.ApplyStartupOverrides();
  EXPECT_EQ(t.Entry(78, 2), 586);
  EXPECT_EQ(t.Entry(78, 9), 512);
}

TEST(CountryRecord, FieldOffsets) {
  CountryRecord r = Country("Japan", 25, 36.4, 138.38);
  // Replaces the "Ja" that Country() took from the name.
  r.SetPrefix("JA");
  r.SetWorked(5, 2, 7);
  r.SetConfirmed(5, 2, 3);
  // Prefix and name each start with a length byte: 2 and then "JA" from byte 0, 5 and then "Japan"
  // from byte 6.
  EXPECT_EQ(r.bytes[0], 2);
  EXPECT_EQ(r.bytes[1], 'J');
  EXPECT_EQ(r.bytes[6], 5);
  EXPECT_EQ(r.bytes[7], 'J');
  EXPECT_EQ(r.bytes[20], 25);
  EXPECT_EQ(r.bytes[28], 'N');
  EXPECT_EQ(r.bytes[35], 'E');
  EXPECT_EQ(r.bytes[37], 1);
  // Totals start at byte 38 with 16 bytes to a band and 2 to a mode, the worked count before the
  // confirmed one. Band 5, mode 2 is 38 + 64 + 2 = 104, with its confirmed count at 105.
  EXPECT_EQ(r.bytes[38 + 16 * 4 + 2 * 1], 7);
  EXPECT_EQ(r.bytes[38 + 16 * 4 + 2 * 1 + 1], 3);
  EXPECT_EQ(r.CountryName(), "Japan");
}

// Just a capital S or W makes the value negative; lower case and unknown letters leave it
// positive. The letters are written straight into the bytes because the setters would choose them
// from the sign.
TEST(CountryRecord, DirectionLettersSignTheMagnitudes) {
  struct Case {
    char lat_dir, lon_dir;
    double lat, lon;
  } cases[] = {{'S', 'W', -33.9, -151.2},
               {'N', 'E', 33.9, 151.2},
               {'X', 'w', 33.9, 151.2},
               {'s', 'Q', 33.9, 151.2}};
  for (const Case& k : cases) {
    CountryRecord r = Country("Test", 1, 33.9, 151.2);
    r.bytes[country_record_layout::kLatitudeDir] = static_cast<uint8_t>(k.lat_dir);
    r.bytes[country_record_layout::kLongitudeDir] = static_cast<uint8_t>(k.lon_dir);
    EXPECT_NEAR(r.Latitude(), k.lat, 1e-9) << k.lat_dir;
    EXPECT_NEAR(r.Longitude(), k.lon, 1e-9) << k.lon_dir;
  }
}

// The station starts without country tables; each test writes the files it needs.
class CountryFileTest : public ::testing::Test {
 protected:
  TestStation ts;
};

TEST_F(CountryFileTest, CountAndRecordPositions) {
  std::vector<CountryRecord> recs;
  for (int i = 1; i <= 340; ++i) recs.push_back(Country("C" + std::to_string(i), 1, 0, 0));
  testing::OpenTables(ts, recs, AssignTable{});
  CountryTables& t = *ts.station->countries;
  EXPECT_EQ(t.CountryCount(), 340);
  bool found = false;
  ASSERT_TRUE(t.ReadCountry(1, &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t.buffer.CountryName(), "C1");
  // The last record is a country like the others.
  EXPECT_TRUE(t.IsCountryNumber(340));
  ASSERT_TRUE(t.ReadCountry(340, &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t.buffer.CountryName(), "C340");
  // A number outside the file is not an error: the status is ok and found is false. Callers must
  // test found, since the buffer still holds the record read before.
  for (int n : {0, -1, 341, 999}) {
    ASSERT_TRUE(t.ReadCountry(n, &found).ok());
    EXPECT_FALSE(found) << n;
    EXPECT_EQ(t.buffer.CountryName(), "C340") << "a failed positioning leaves the buffer";
  }
  // The buffer still holds C340 after the failed reads, so this changes and writes back that
  // record. Reading it into a separate record shows that the count reached the file.
  t.buffer.SetWorked(1, 1, 9);
  ASSERT_TRUE(t.WriteCountry(340).ok());
  CountryRecord again;
  ASSERT_TRUE(t.ReadCountry(340, again, &found).ok());
  EXPECT_EQ(again.Worked(1, 1), 9);
  // Writing past the last record is refused and does not lengthen the file, so the count stays at
  // 340.
  EXPECT_FALSE(t.WriteCountry(341).ok());
  EXPECT_EQ(t.CountryCount(), 340);
}

// The overrides change the table in memory alone: entry (78, 2) reads 586 through the station
// while the file keeps its 250.
TEST_F(CountryFileTest, OverridesAppliedAtOpenButFileUnchanged) {
  AssignTable table;
  table.SetEntry(78, 2, 250);
  testing::OpenTables(ts, {Country("A", 1, 0, 0)}, table);
  EXPECT_EQ(ts.station->countries->assign().Entry(78, 2), 586);
  EXPECT_EQ(ts.station->countries->assign().Entry(78, 9), 512);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ts.fs.ReadAll(ts.dir + kAssignFileName, &bytes).ok());
  AssignTable on_disk;
  ASSERT_TRUE(on_disk.Decode(bytes).ok());
  EXPECT_EQ(on_disk.Entry(78, 2), 250);
}

TEST_F(CountryFileTest, MissingFilesNamedForTheStartUpMessage) {
  Status s = OpenCountryTables(*ts.station);
  EXPECT_EQ(s.code(), StatusCode::kNotFound);
  EXPECT_EQ(s.message(), "Country.pbf is missing");
  testing::WriteTables(ts, {Country("A", 1, 0, 0)}, AssignTable{});
  ASSERT_TRUE(ts.fs.Remove(ts.dir + kAssignFileName).ok());
  s = OpenCountryTables(*ts.station);
  EXPECT_EQ(s.message(), "Assign.pbf is missing");
  EXPECT_EQ(ts.station->countries, nullptr);
}

TEST_F(CountryFileTest, ShortAssignFileIsRefused) {
  testing::WriteTables(ts, {Country("A", 1, 0, 0)}, AssignTable{});
  // Half of the 14400 bytes. A file that exists with the wrong size is reported as corrupt, not as
  // missing.
  std::vector<uint8_t> half(7200, 0);
  ASSERT_TRUE(ts.fs.WriteAllAtomic(ts.dir + kAssignFileName, half).ok());
  Status s = OpenCountryTables(*ts.station);
  EXPECT_EQ(s.code(), StatusCode::kCorrupt);
}

TEST_F(CountryFileTest, FilesFoundByCaseInsensitiveName) {
  testing::WriteTables(ts, {Country("A", 1, 0, 0)}, AssignTable{});
  ASSERT_TRUE(ts.fs.Rename(ts.dir + kCountryFileName, ts.dir + "country.pbf").ok());
  EXPECT_TRUE(OpenCountryTables(*ts.station).ok());
}

}  // namespace
}  // namespace mx
