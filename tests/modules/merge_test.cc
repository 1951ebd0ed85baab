// Merging another log: its data file read without an index, exact duplicates skipped, the
// rest added and counted.
#include "modules/merge.h"

#include <gtest/gtest.h>

#include <fstream>

#include "logdb/log_store.h"
#include "test_station.h"

namespace mx {
namespace {

ContactRecord Contact(const char* date, const char* call, const char* name) {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime("1200");
  c.SetPaddedCall(call);
  c.SetPaddedRstReceived("579");
  c.SetPaddedBand("20");
  c.SetPaddedMode("CW");
  c.SetPaddedName(name);
  return c;
}

TEST(Merge, AddsOnlyContactsNotYetInTheLog) {
  testing::TestStation t;
  t.station->log = std::make_shared<LogStore>(t.fs, t.dir + "MARANTIX");
  ASSERT_TRUE(t.station->log->Create());
  ASSERT_TRUE(t.station->log->AddContact(Contact("930215", "W1ABC", "Bob"), 0, 0, true, false));
  {
    ::mkdir((t.dir + "other").c_str(), 0755);
    LogStore other(t.fs, t.dir + "other/MARANTIX");
    ASSERT_TRUE(other.Create());
    for (const ContactRecord& c :
         {Contact("930215", "W1ABC", "Bob"),     // in the log already
          Contact("930215", "W1ABC", "Robert"),  // same call and date, another name: added
          Contact("930216", "K2XYZ", "Sue"), Contact("930216", "K2XYZ", "Sue"),  // once
          Contact("930217", "DL1AA", "Hans")})
      ASSERT_TRUE(other.AddContact(c, 0, 0, true, false));
    ASSERT_TRUE(other.DeleteContact(Contact("930217", "DL1AA", "Hans"), 5));  // deleted: not read
  }
  t.console.Type("other/MARANTIX.DAT\r").Type(" ");
  RunMerge(*t.station, 0);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  ASSERT_TRUE(t.station->log->IsOpen());
  EXPECT_EQ(t.station->log->ContactCount(), 3);
  std::vector<std::pair<int32_t, ContactRecord>> all;
  ASSERT_TRUE(t.station->log->ListContacts(1, "", std::string(17, '\xff'), 10, &all));
  std::vector<std::string> names;
  for (auto& [r, c] : all) names.push_back(c.Name().substr(0, c.Name().find(' ')));
  EXPECT_EQ(names, (std::vector<std::string>{"Sue", "Bob", "Robert"}));
}

TEST(Merge, DataFileLayoutChecked) {
  std::vector<ContactRecord> out;
  std::vector<uint8_t> bytes(256 * 3, 0);
  bytes[12] = 0;  // slot length 0: not a log
  EXPECT_FALSE(ReadLogDataFile(bytes, &out).ok());
  bytes[13] = 1;  // slot length 256
  bytes[8] = 5;   // five slots claimed, two present
  EXPECT_FALSE(ReadLogDataFile(bytes, &out).ok());
  bytes[20] = 1;  // not closed cleanly: read what is there
  ASSERT_TRUE(ReadLogDataFile(bytes, &out).ok());
  EXPECT_EQ(out.size(), 2u);
}

}  // namespace
}  // namespace mx

#include "countries/assign_table.h"
#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "modules/contact_adif.h"
#include "modules/transfer_module.h"
#include "stats/country_tally_table.h"

namespace mx {
namespace {

// A station with three countries and empty totals.
void InstallTables(testing::TestStation& t) {
  {
    std::ofstream out(t.dir + kCountryFileName, std::ios::binary);
    for (int n = 1; n <= 3; ++n) {
      CountryRecord r;
      r.SetCountryName("Land " + std::to_string(n));
      out.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    auto bytes = AssignTable().Encode();
    std::ofstream(t.dir + kAssignFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ASSERT_TRUE(OpenCountryTables(*t.station).ok());
  ASSERT_TRUE(OpenMasterTotalsFile(*t.station).ok());
}

int Worked(testing::TestStation& t, int country) {
  CountryRecord r;
  bool found = false;
  EXPECT_TRUE(t.station->countries->ReadCountry(country, r, &found).ok());
  return r.Worked(5, 1);  // 20 m CW
}

TEST(AddedContactsAreCounted, ByImportAndByMerge) {
  testing::TestStation t;
  InstallTables(t);
  t.station->log = std::make_shared<LogStore>(t.fs, t.dir + "MARANTIX");
  ASSERT_TRUE(t.station->log->Create());
  ContactRecord c = Contact("930215", "W1ABC", "Bob");
  c.SetPaddedFreq("14.025");
  c.SetPaddedPower("100");
  c.SetPaddedQslReceived("N");
  c.SetCountry(2);
  std::ofstream(t.dir + "IN.ADI", std::ios::binary) << AdifRecordText(c);
  t.console.Type(" ");
  ASSERT_TRUE(ImportFileIntoStation(*t.station, t.dir + "IN.ADI"));
  EXPECT_EQ(Worked(t, 2), 1);
  {
    ::mkdir((t.dir + "other").c_str(), 0755);
    LogStore other(t.fs, t.dir + "other/MARANTIX");
    ASSERT_TRUE(other.Create());
    ContactRecord stored;  // the contact as the import stored it (every field padded)
    ASSERT_TRUE(t.station->log->ReadContact(1, &stored));
    ContactRecord d = stored;
    d.SetPaddedCall("K1XYZ");
    ASSERT_TRUE(other.AddContact(stored, 0, 0, true, false));  // already here
    ASSERT_TRUE(other.AddContact(d, 0, 0, true, false));
  }
  t.console.Type("other/MARANTIX.DAT\r").Type(" ");
  RunMerge(*t.station, 0);
  EXPECT_EQ(Worked(t, 2), 2);
  EXPECT_EQ(t.station->log->ContactCount(), 2);
  // The totals files are durable and agree with what the station holds.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + kCountryFileName, &bytes).ok());
  EXPECT_EQ(bytes[kCountryRecordSize + CountryRecord::WorkedOffset(5, 1)], 2);
}

// Whatever write or sync of the Utility menu's import fails, the log and its counters agree
// once the log is opened again: all three contacts counted, or none of them there.
TEST(AddedContactsAreCounted, AFailureAnywhereInTheImportLeavesBothOrNeither) {
  auto import_with_failure_at = [](int64_t k, int64_t* calls) {
    testing::TestStation t;
    InstallTables(t);
    t.station->log = std::make_shared<LogStore>(t.fs, t.dir + "MARANTIX");
    EXPECT_TRUE(t.station->log->Create());
    std::ofstream in(t.dir + "IN.ADI", std::ios::binary);
    for (const char* call : {"W1ABC", "K1XYZ", "N1QQ"}) {
      ContactRecord c = Contact("261221", call, "Bob");
      c.SetPaddedFreq("14.025");
      c.SetPaddedPower("100");
      c.SetCountry(2);
      in << AdifRecordText(c);
    }
    in.close();
    t.console.Type(" ").Type(" ").Type(" ");
    const int64_t before = t.fs.Calls();
    if (k > 0) t.fs.FailAt(before + k, EIO);
    try {
      ImportFileIntoStation(*t.station, t.dir + "IN.ADI");
    } catch (...) {  // the run ends on a failure it cannot undo
    }
    *calls = t.fs.Calls() - before;
    t.fs.Heal();
    t.station.reset();  // one environment per index in a process
    LogStore log(t.disk, t.dir + "MARANTIX");
    if (!log.Open()) {
      EXPECT_TRUE(log.RebuildAndOpen({}, nullptr)) << k;
    }
    std::vector<uint8_t> country;
    EXPECT_TRUE(t.disk.ReadAll(t.dir + kCountryFileName, &country).ok());
    return std::pair<int, int>(log.ContactCount(),
                               country[kCountryRecordSize + CountryRecord::WorkedOffset(5, 1)]);
  };
  int64_t calls = 0;
  EXPECT_EQ(import_with_failure_at(0, &calls), std::pair(3, 3));
  ASSERT_GT(calls, 5);
  for (int64_t k = 1; k <= calls; ++k) {
    int64_t ignored = 0;
    auto [contacts, worked] = import_with_failure_at(k, &ignored);
    EXPECT_TRUE(contacts == 0 || contacts == 3) << "failure at " << k << ": " << contacts;
    EXPECT_EQ(worked, contacts) << "failure at " << k;
  }
}

}  // namespace
}  // namespace mx
