// Assigning a prefix in the prefix table: calls under the new prefix resolve to the new
// country, every other call as before; the countries a prefix leads to now.
#include "modules/country_maintenance.h"

#include <gtest/gtest.h>

#include "countries/assign_table.h"
#include "countries/call_walk.h"

namespace mx {
namespace {

// Tests prefix assignment first on a table held in memory, then through the maintenance screen,
// with scripted keys and real files. The memory tests build a small table, assign a prefix and
// walk calls through it to see which country each reaches. This helper returns that country, or
// the walk's kind negated when it ends anywhere else, so a failed walk stays apart from the
// positive country numbers. The screen tests read the saved files back instead of relying on what
// is in memory.
int Resolve(const AssignTable& t, const char* call) {
  Walk w = WalkCall(t, call);
  return w.kind == Walk::kCountry ? w.value : -static_cast<int>(w.kind);
}

// An entry of kCountryEntryBase plus n ends the walk at country n, while a plain row number such
// as 40 sends it on to that row with the next character. So VK stops after two characters at 250,
// and VE1 goes through row 40 to 10.
AssignTable Fixture() {
  AssignTable t;
  const int v = CharIndex('V');
  for (int c = 1; c <= kAssignColumns; ++c) t.SetEntry(v, c, kCountryEntryBase + 250);
  // VE branches: VE1.. to 10, others of VE to 11.
  t.SetEntry(v, CharIndex('E'), 40);
  for (int c = 1; c <= kAssignColumns; ++c) t.SetEntry(40, c, kCountryEntryBase + 11);
  // Has to follow the loop, which would otherwise set this column back to 11.
  t.SetEntry(40, CharIndex('1'), kCountryEntryBase + 10);
  return t;
}

TEST(AssignPrefix, LongerPrefixSplitsOffItsCalls) {
  AssignTable t = Fixture();
  // V and P led straight to 250, so the third character now has to be told apart: 8 goes to 301,
  // and its siblings such as VP2 must keep 250.
  ASSERT_TRUE(AssignPrefix(t, "VP8", 301).ok());
  EXPECT_EQ(Resolve(t, "VP8ABC"), 301);
  EXPECT_EQ(Resolve(t, "VP2ABC"), 250);
  EXPECT_EQ(Resolve(t, "VK2XX"), 250);
  EXPECT_EQ(Resolve(t, "VE1AA"), 10);
  ASSERT_TRUE(AssignPrefix(t, "VP8G", 302).ok());  // four characters: one row deeper
  EXPECT_EQ(Resolve(t, "VP8GXX"), 302);
  EXPECT_EQ(Resolve(t, "VP8HXX"), 301);
}

TEST(AssignPrefix, OverBranchesTakesEveryCallUnderIt) {
  AssignTable t = Fixture();
  EXPECT_EQ(CountriesOfPrefix(t, "VE"), (std::vector<int>{10, 11}));
  EXPECT_EQ(CountriesOfPrefix(t, "VE1"), (std::vector<int>{10}));
  EXPECT_EQ(CountriesOfPrefix(t, "VK"), (std::vector<int>{250}));
  // The fixture fills no row for Z, so there is no country to report.
  EXPECT_TRUE(CountriesOfPrefix(t, "ZZ").empty());
  ASSERT_TRUE(AssignPrefix(t, "VE", 99).ok());
  EXPECT_EQ(Resolve(t, "VE1AA"), 99);
  EXPECT_EQ(Resolve(t, "VE3AA"), 99);
  EXPECT_EQ(Resolve(t, "VK3AA"), 250);
}

TEST(AssignPrefix, RefusedPrefixesLeaveTheTable) {
  AssignTable t = Fixture();
  const AssignTable before = t;
  // One character is too short and five are too long, four being accepted above; a slash, lower
  // case and an empty prefix are refused too.
  for (const char* p : {"V", "VP8XY", "3Y/B", "vp8", ""})
    EXPECT_FALSE(AssignPrefix(t, p, 5).ok()) << p;
  EXPECT_EQ(t, before);
  // No continuation row free (digit rows point at all of them): a prefix that needs one
  // fails and leaves the table as it was.
  AssignTable full = t;
  // Gives each continuation row one entry pointing at it, moving to the next row when the columns
  // run out. Row 40 is skipped because the VE entry already points there.
  int col = 1, row = 1;
  for (int r = kFirstContinuationRow; r <= kLastContinuationRow; ++r) {
    if (r == 40) continue;
    full.SetEntry(row, col, static_cast<int16_t>(r));
    if (++col > kAssignColumns) col = 1, ++row;
  }
  AssignTable copy = full;
  EXPECT_FALSE(AssignPrefix(full, "VP8", 301).ok());
  EXPECT_EQ(full, copy);
}

}  // namespace
}  // namespace mx

#include <fstream>

#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "platform/keys.h"
#include "test_station.h"

namespace mx {
namespace {

// A record's number is its place in the file, so the three written here are countries 1 to 3 and
// the added one must become 4.
TEST(CountryMaintenanceScreen, AddedCountryGetsItsRecordAndPrefix) {
  testing::TestStation t;
  {
    std::ofstream out(t.dir + kCountryFileName, std::ios::binary);
    for (int n = 1; n <= 3; ++n) {
      CountryRecord r;
      r.SetPrefix(n == 2 ? "V" : "K");
      r.SetCountryName(n == 2 ? "Vland" : "Kland");
      r.SetCqZone(5);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    // All calls under V belong to country 2, which is why the screen asks before giving VP8 away.
    AssignTable table;
    for (int c = 1; c <= kAssignColumns; ++c)
      table.SetEntry(CharIndex('V'), c, kCountryEntryBase + 2);
    auto bytes = table.Encode();
    std::ofstream(t.dir + kAssignFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ASSERT_TRUE(OpenCountryTables(*t.station).ok());
  // The answers follow the order of the fields: prefix, deleted flag left as it is, name, latitude
  // with its hemisphere, longitude with its hemisphere, zone. F10 saves from the zone field, so 13
  // needs no Enter.
  t.console.Type("VP8\r")
      .Type("\r")
      .Type("Falklands\r")
      .Type("51.7\r")
      .Type("S\r")
      .Type("57.85\r")
      .Type("W\r")
      .Type("13")
      .Press(platform::key::F(10));
  t.console.Type("Y").Type(" ");  // VP8 is Vland's now: assign anyway; the closing message
  RunCountryMaintenance(*t.station, true);
  // A screen that asked fewer questions than scripted would leave keys behind.
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  ASSERT_EQ(t.station->countries->CountryCount(), 4);
  CountryRecord r;
  bool found = false;
  ASSERT_TRUE(t.station->countries->ReadCountry(4, r, &found).ok());
  EXPECT_EQ(r.CountryName(), "Falklands");
  EXPECT_EQ(r.CqZone(), 13);
  // South and west are stored as negative degrees, though the operator types positive ones.
  EXPECT_NEAR(r.Latitude(), -51.7, 1e-6);
  EXPECT_NEAR(r.Longitude(), -57.85, 1e-6);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + kAssignFileName, &bytes).ok());
  AssignTable saved;
  ASSERT_TRUE(saved.Decode(bytes).ok());
  EXPECT_EQ(ResolveSilent(saved, "VP8ABC"), 4);
  EXPECT_EQ(ResolveSilent(saved, "VK2ABC"), 2);
  EXPECT_TRUE(t.fs.Exists(t.dir + "PICKLIST.DAT"));
}

TEST(CountryMaintenanceScreen, EditKeepsTheCountersAndAOneLetterPrefix) {
  testing::TestStation t;
  {
    std::ofstream out(t.dir + kCountryFileName, std::ios::binary);
    for (int n = 1; n <= 2; ++n) {
      CountryRecord r;
      r.SetPrefix(n == 2 ? "F" : "K");
      r.SetCountryName(n == 2 ? "Fland" : "Kland");
      r.SetCqZone(14);
      // A counter the screen never asks for; it must still be 7 after the save.
      r.SetWorked(5, 1, 7);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    // The table is blank, so a save that tried to assign F would show up as a difference.
    // AssignPrefix takes no one-letter prefix, yet the edit must still succeed.
    auto bytes = AssignTable().Encode();
    std::ofstream(t.dir + kAssignFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ASSERT_TRUE(OpenCountryTables(*t.station).ok());
  // Country 2; prefix and deleted flag kept; a new name; F10 saves.
  t.console.Type("2\r").Type("\r").Type("\r").Type("France\r").Press(platform::key::F(10));
  t.console.Type(" ");
  RunCountryMaintenance(*t.station, false);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  CountryRecord r;
  bool found = false;
  ASSERT_TRUE(t.station->countries->ReadCountry(2, r, &found).ok());
  EXPECT_EQ(r.CountryName(), "France");
  EXPECT_EQ(r.Prefix(), "F");
  EXPECT_EQ(r.CqZone(), 14);
  EXPECT_EQ(r.Worked(5, 1), 7);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + kAssignFileName, &bytes).ok());
  AssignTable saved;
  ASSERT_TRUE(saved.Decode(bytes).ok());
  EXPECT_EQ(saved, AssignTable());  // the prefix table untouched
}

}  // namespace
}  // namespace mx
