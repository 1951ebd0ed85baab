// dBase III files of the log: the header and descriptors byte by byte, the records read back
// by our reader into the same contacts, and files that are not of our layout.
#include "modules/dbase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "logdb/log_store.h"
#include "modules/adif_transfer.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

// Tests the dBase export and its reader against each other and against fixed byte positions.
// DbaseFileBytes turns contacts into a file image, and ReadDbase turns that into ADIF records,
// which the ordinary import stores in a log. One test checks the image itself, one takes contacts
// all the way round, and one damages a good image to see which fault is named. This helper fills
// the contact they share, with an empty address line and a blank QSL mark among its values.
ContactRecord Contact(const char* date, const char* call, const char* sent) {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime("1234");
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("57");
  c.SetPaddedBand("OSC");
  c.SetPaddedFreq("145.9");
  c.SetPaddedMode("FM");
  c.SetPaddedPower("5");
  c.SetPaddedName("Anna");
  c.SetPaddedQth("Graz");
  c.SetPaddedRemarks("via AO-91");
  c.SetPaddedAddress1("");
  c.SetPaddedAddress2("A-8010 Graz");
  c.SetPaddedQslSent(sent);
  c.SetPaddedQslReceived(" ");
  c.SetCqZone(15);
  c.SetCountry(998);
  return c;
}

TEST(Dbase, HeaderAndDescriptorsByteByByte) {
  std::vector<uint8_t> f = DbaseFileBytes({Contact("930215", "OE6XYZ", "M")}, 2026, 12, 20);
  const size_t fields = DbaseFields().size();
  const size_t header = 32 + 32 * fields + 1;
  // Starts at 1 for the deletion flag before the fields. The widths bring it to 193, and with 18
  // fields the header is 32 + 576 + 1 = 609 bytes.
  size_t record = 1;
  for (const DbaseField& d : DbaseFields()) record += static_cast<size_t>(d.width);
  ASSERT_EQ(record, 1u + 8 + 4 + 11 + 3 + 3 + 3 + 6 + 3 + 4 + 20 + 30 * 4 + 1 + 1 + 2 + 3);
  ASSERT_EQ(f.size(), header + record + 1);
  // The year is stored less 1900, so 2026 is 126. The count and both lengths have their low byte
  // first: 609 is 97, 2 and 193 is 193, 0.
  const uint8_t head[12] = {0x03,
                            126,
                            12,
                            20,
                            1,
                            0,
                            0,
                            0,
                            static_cast<uint8_t>(header & 0xFF),
                            static_cast<uint8_t>(header >> 8),
                            static_cast<uint8_t>(record & 0xFF),
                            static_cast<uint8_t>(record >> 8)};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(f[i], head[i]) << "header byte " << i;
  for (size_t i = 12; i < 32; ++i) EXPECT_EQ(f[i], 0) << "reserved byte " << i;
  // The first descriptor: "DATE", zero-filled to 11, type D, 4 zeros, width 8, 0 decimals.
  const uint8_t date[32] = {'D', 'A', 'T', 'E', 0, 0, 0, 0, 0, 0, 0, 'D', 0, 0, 0, 0, 8};
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(f[32 + i], date[i]) << "descriptor byte " << i;
  // Sixteen descriptors precede this one, so it starts at byte 544. Its type is at offset 11 and
  // its width at 16, as in the first.
  const uint8_t* zone = f.data() + 32 + 32 * 16;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(zone)), "CQ_ZONE");
  EXPECT_EQ(zone[11], 'N');
  EXPECT_EQ(zone[16], 2);
  EXPECT_EQ(f[header - 1], 0x0D);
  EXPECT_EQ(f[header], ' ');  // a live record
  EXPECT_EQ(std::string(f.begin() + header + 1, f.begin() + header + 24),
            "19930215"
            "1234"
            "OE6XYZ     ");
  // The last byte is the end mark; the five before it are the zone's two digits and the country's
  // three.
  EXPECT_EQ(std::string(f.end() - 6, f.end() - 1), "15998");  // zone and country, right-aligned
  EXPECT_EQ(f.back(), 0x1A);
}

TEST(Dbase, WrittenFileReadsBackIntoTheSameContacts) {
  std::vector<ContactRecord> contacts = {Contact("930215", "OE6XYZ", "M"),
                                         Contact("000101", "W1ABC", "L")};
  // The second contact differs in country and first address line, so values swapped between
  // records or fields would be noticed.
  contacts[1].SetCountry(291);
  contacts[1].SetPaddedAddress1("1 Main St");
  std::vector<uint8_t> f = DbaseFileBytes(contacts, 1993, 2, 15);
  std::vector<AdifRecord> records;
  DbaseFault fault;
  ASSERT_TRUE(ReadDbase(f, &records, &fault).ok());
  ASSERT_EQ(records.size(), 2u);

  testing::TempDir dir;
  platform::PosixFileSystem fs;
  const std::string base = dir.path + "MARANTIX";
  {
    // The block ends this store's life before the import opens the same files.
    LogStore log(fs, base);
    ASSERT_TRUE(log.Create());
  }
  ImportOutcome r = ImportRecords(fs, base, records, {}, nullptr);
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  // The message is built only when the check fails, so rejected[0] is not touched while the list
  // is empty.
  ASSERT_TRUE(r.rejected.empty()) << r.rejected[0].Text();
  LogStore log(fs, base);
  ASSERT_TRUE(log.Open());
  for (int32_t i = 1; i <= 2; ++i) {
    ContactRecord c;
    ASSERT_TRUE(log.ReadContact(i, &c));
    // Contacts are numbered from 1 in file order, the vector from 0.
    EXPECT_EQ(c, contacts[static_cast<size_t>(i - 1)]) << i;
  }
  log.CloseLogStore();
}

TEST(Dbase, FilesOfAnotherLayoutAreRefused) {
  std::vector<uint8_t> good = DbaseFileBytes({Contact("930215", "OE6XYZ", "Y")}, 1993, 2, 15);
  // Each case changes one thing in a good file. Offset 32 + 32 * 2 is the third descriptor, its
  // name first and its type 11 bytes on. Taking 32 from byte 8 cuts the header length from 609 to
  // 577, room for 17 fields. Fifty records of 193 bytes would run far past the end.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    DbaseFault fault;
  } cases[] = {
      {"a field renamed", [](auto& f) { f[32 + 32 * 2] = 'X'; }, DbaseFault::kField},
      {"a type changed", [](auto& f) { f[32 + 32 * 2 + 11] = 'N'; }, DbaseFault::kField},
      {"one field fewer", [](auto& f) { f[8] -= 32; }, DbaseFault::kFieldCount},
      {"records past the end", [](auto& f) { f[4] = 50; }, DbaseFault::kDamaged},
      {"a wrong record length", [](auto& f) { f[10] += 1; }, DbaseFault::kDamaged},
      {"not dBase", [](auto& f) { f[0] = 0x30; }, DbaseFault::kDamaged},
      {"cut short", [](auto& f) { f.resize(20); }, DbaseFault::kDamaged},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so that damage does not add up from case to case.
    std::vector<uint8_t> f = good;
    c.damage(f);
    std::vector<AdifRecord> records;
    // Starts at kNone, so a refusal that names no fault fails the comparison.
    DbaseFault fault = DbaseFault::kNone;
    EXPECT_FALSE(ReadDbase(f, &records, &fault).ok()) << c.what;
    EXPECT_EQ(fault, c.fault) << c.what;
  }
  // A record deleted in dBase is not read.
  std::vector<uint8_t> f = good;
  // The first byte after the header is the record's deletion flag, a space while it is live. The
  // read still succeeds, with no records.
  f[32 + 32 * DbaseFields().size() + 1] = '*';
  std::vector<AdifRecord> records;
  DbaseFault fault;
  ASSERT_TRUE(ReadDbase(f, &records, &fault).ok());
  EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace mx
