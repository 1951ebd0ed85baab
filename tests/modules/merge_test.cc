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
