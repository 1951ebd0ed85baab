/*
 * Runs LogStore on real files in a temporary directory and compares what it reports with the bytes
 * it leaves there. Tests start from a new, open store; those concerned with opening close it,
 * alter or remove a file, and open it again. Two answers to a bad file are told apart: a data file
 * left flagged, or an index that is missing or out of step, can be cured by Rebuild, while a
 * damaged unflagged data file is refused and stays as it was. Contacts are compared through the
 * live records, because a rebuild may give them new record numbers.
 */
#include "logdb/log_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "base/bytes.h"
#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "platform/file_system.h"

namespace mx {
namespace {

using namespace drivers;
using testing::MakeContact;

// A file that can't be opened yields an empty vector, not an error, so callers notice a missing
// file only through the size or the contents they check.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
// Replaces the whole file: without trunc, shorter contents could be mixed with what was there. The
// stream closes on return, so the bytes are written out before a store opens the file.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Members are destroyed in reverse order, so log goes first, while the file system it was given
// and the directory holding its files still exist.
class LogStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<LogStore>(fs, dir.path + "MARANTIX");
    // Create leaves the store open, so tests can add contacts at once. A failed ASSERT here keeps
    // the test body from running on a half-made store.
    ASSERT_TRUE(log->Create());
    ASSERT_TRUE(log->WriteVersionLabel());
  }
  int32_t Add(const ContactRecord& c) {
    // The number has to be asked for before the add, since the add uses up that slot: the next
    // freed one if there is any, else a new one at the end.
    int32_t r = log->FileBlock()->NextRecordNumber();
    // The true skips the field checks, so the record is stored as given and no hooks need to be
    // set. The false leaves it out of the totals.
    EXPECT_TRUE(log->AddContact(c, 0, 0, true, false)) << log->IsamError();
    return r;
  }
  // A failed read marks the test as failed but still returns the default record, so the
  // comparisons after it may fail as well.
  ContactRecord Read(int32_t r) {
    ContactRecord c;
    EXPECT_TRUE(log->ReadContact(r, &c));
    return c;
  }
  // Returns the record numbers in key order, not in file order, so a comparison with a list checks
  // the sorting too.
  std::vector<int32_t> Recnos(int key, const std::string& low, const std::string& high) {
    std::vector<KeyPosition> keys;
    EXPECT_TRUE(log->FileBlock()->ListKeys(key, low, high, 100, &keys));
    std::vector<int32_t> out;
    for (auto& k : keys) out.push_back(k.recno);
    return out;
  }
  std::string DataPath() { return dir.path + "MARANTIX.DAT"; }

  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::unique_ptr<LogStore> log;
};

TEST_F(LogStoreTest, NewStoreHeader) {
  log->CloseLogStore();
  std::vector<uint8_t> h = ReadFileBytes(DataPath());
  // The header fills a whole 256-byte slot. Record r therefore starts at r * 256, and record 1 is
  // the first contact.
  ASSERT_EQ(h.size(), 256u);
  // The first field is the head of the chain of freed slots, with -1 for an empty chain. Byte 20
  // is the flag of a file not closed properly, and the version label takes the 12 bytes from 99 to
  // 110.
  EXPECT_EQ(GetI32(h, 0), -1);
  EXPECT_EQ(GetI32(h, 4), 0);
  EXPECT_EQ(GetI32(h, 8), 0);
  EXPECT_EQ(GetI32(h, 12), 256);
  EXPECT_EQ(GetI32(h, 16), 3);
  EXPECT_EQ(h[20], 0);
  EXPECT_EQ(std::string(h.begin() + 99, h.begin() + 111), "Version 2.01");
  for (size_t i = 21; i < 99; ++i) EXPECT_EQ(h[i], 0) << i;
  for (size_t i = 111; i < 256; ++i) EXPECT_EQ(h[i], 0) << i;
  EXPECT_TRUE(log->Open());
}

TEST_F(LogStoreTest, AddContactRunsChecksStoresTheirCopyAndCountsInRangeCountries) {
  std::vector<ContactRecord> counted;
  bool pass = false;
  int checked_field = 0;
  // As the entry screen's checks do under Autopilot, the hook stamps the copy it passes.
  log->hooks.check_fields = [&](ContactRecord& copy, int field) {
    checked_field = field;
    copy.SetDate("930315");
    copy.SetTime("2210");
    return pass;
  };
  // With 340 countries, candidate 291 is counted and candidate 999 is stored but not counted,
  // although the last argument asks for the opposite in both calls.
  log->hooks.country_count = [] { return 340; };
  log->hooks.count_contact = [&](const ContactRecord& c) {
    counted.push_back(c);
    return Status::Ok();
  };
  // The entry screen's record has no country of its own: the candidate is the one resolved.
  ContactRecord c = MakeContact("W1ABC", "930101", "1200", 0);
  // A field check fails: nothing stored, nothing counted.
  EXPECT_FALSE(log->AddContact(c, 291, 17, false, false));
  EXPECT_EQ(checked_field, 17);
  EXPECT_EQ(log->ContactCount(), 0);
  pass = true;
  // Checks on: the totals follow the country test, whatever the flag passed, and the checked
  // copy is what is stored and counted.
  ASSERT_TRUE(log->AddContact(c, 291, 17, false, false));
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(Read(1).Date(), "930315");
  EXPECT_EQ(Read(1).Time(), "2210");
  EXPECT_EQ(Read(1).Country(), 291);
  // Comparing the whole record shows that the counting hook gets the copy after the checks have
  // stamped it and the country is filled in, not the record passed to AddContact.
  EXPECT_EQ(counted[0], Read(1));
  ASSERT_TRUE(log->AddContact(c, 999, 17, false, true));  // outside the country table
  EXPECT_EQ(counted.size(), 1u);
  EXPECT_EQ(Read(2).Country(), 999);
  // Checks skipped (the conversion's merge): stored as given, counted only when asked.
  ASSERT_TRUE(log->AddContact(c, 120, 0, true, false));
  // With the checks skipped the hook's date isn't stamped, and the candidate 120 is ignored: the
  // record keeps its own country, 0.
  EXPECT_EQ(Read(3).Date(), "930101");
  EXPECT_EQ(Read(3).Country(), 0);
  EXPECT_EQ(counted.size(), 1u);
}

// Deleting 5 and then 9 makes the chain 9 -> 5, so the next adds take 9, then 5, and only then a
// new slot, 11. SlotCount is 12 because it includes the header slot along with the 11 records.
TEST_F(LogStoreTest, FreedSlotsAreReusedLastFreedFirst) {
  std::vector<ContactRecord> c;
  for (int i = 1; i <= 10; ++i) c.push_back(MakeContact("K" + std::to_string(i), "930101", "1200"));
  for (auto& x : c) Add(x);
  ASSERT_TRUE(log->DeleteContact(Read(5), 5));
  ASSERT_TRUE(log->DeleteContact(Read(9), 9));
  EXPECT_EQ(log->ContactCount(), 8);
  EXPECT_EQ(Add(MakeContact("NEW1", "930102", "1200")), 9);
  EXPECT_EQ(Add(MakeContact("NEW2", "930102", "1200")), 5);
  EXPECT_EQ(Add(MakeContact("NEW3", "930102", "1200")), 11);
  EXPECT_EQ(log->SlotCount(), 12);
  EXPECT_EQ(Read(5).Call(), "NEW2       ");
  // Survives a close and an open with its chain and counts.
  log->CloseLogStore();
  ASSERT_TRUE(log->Open());
  EXPECT_EQ(log->ContactCount(), 11);
}

TEST_F(LogStoreTest, DeletedSlotLinksTheChain) {
  for (int i = 1; i <= 3; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  ContactRecord two = Read(2);
  ASSERT_TRUE(log->DeleteContact(two, 2));
  ASSERT_TRUE(log->DeleteContact(Read(3), 3));
  // The delete mark doubles as the link: 0 in a live record, the number of the next freed slot in
  // a deleted one, and -1 in the last of the chain.
  EXPECT_EQ(Read(2).DeleteMark(), -1);  // end of the chain
  EXPECT_EQ(Read(3).DeleteMark(), 2);   // the chain runs 3 -> 2
  // The rest of a deleted slot keeps the contact's bytes.
  EXPECT_EQ(Read(2).Call(), two.Call());
  // Deleting on the buffer of a deleted record changes nothing.
  testing::StoreView before = testing::View(*log);
  // The record read back carries a delete mark other than 0, which is what gets it refused.
  // Freeing slot 3 twice would link it into the chain again.
  EXPECT_FALSE(log->DeleteContact(Read(3), 3));
  EXPECT_EQ(log->IsamError(), kErrAlreadyDeleted);
  EXPECT_EQ(testing::View(*log), before);
}

TEST_F(LogStoreTest, UpdateOfNameOnlyKeepsTheKeys) {
  ContactRecord c = MakeContact("W1ABC", "930101", "1200");
  int32_t r = Add(c);
  testing::StoreView before = testing::View(*log);
  ContactRecord n = c;
  n.SetPaddedName("JOHN");
  ASSERT_TRUE(log->UpdateContact(n, c, r));
  EXPECT_EQ(Read(r).Name(), PadRight("JOHN", 20));
  testing::StoreView after = testing::View(*log);
  EXPECT_EQ(after.keys.size(), before.keys.size());
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(after.keys[k].size(), 1u);
  EXPECT_EQ(after.keys[0][0].text, before.keys[0][0].text);
  // No difference: nothing written, false.
  EXPECT_FALSE(log->UpdateContact(n, n, r));
  EXPECT_EQ(log->IsamError(), kErrNoChange);
}

// Changing the call and the country affects keys 1 and 2. Each must lose its old entry as well as
// gain the new one, or browsing would still find the contact under its former call or country.
TEST_F(LogStoreTest, UpdateMovesChangedKeys) {
  ContactRecord c = MakeContact("W1ABC", "930101", "1200", 5);
  int32_t r = Add(c);
  ContactRecord n = c;
  n.SetPaddedCall("W1XYZ");
  n.SetCountry(7);
  ASSERT_TRUE(log->UpdateContact(n, c, r));
  std::string ff(1, '\xFF');
  EXPECT_TRUE(Recnos(1, "W1ABC", "W1ABC" + ff).empty());
  EXPECT_EQ(Recnos(1, "W1XYZ", "W1XYZ" + ff), std::vector<int32_t>{r});
  // The same value as both bounds asks for exactly that country. The call ranges above add a 0xFF
  // byte to the upper bound, to take in whatever follows the call in the key.
  EXPECT_TRUE(Recnos(2, SignedIntKey(5), SignedIntKey(5)).empty());
  EXPECT_EQ(Recnos(2, SignedIntKey(7), SignedIntKey(7)), std::vector<int32_t>{r});
}

TEST_F(LogStoreTest, UpdateWhoseOldKeyIsMissingStillSucceeds) {
  ContactRecord c = MakeContact("W1ABC", "930101", "1200");
  int32_t r = Add(c);
  // Removes the entry from the index behind the store's back, so the update finds no old key 1 to
  // delete. It must still insert the new one.
  ASSERT_TRUE(log->FileBlock()->DeleteKey(1, r, BuildKey(c, 1)));
  ContactRecord n = c;
  n.SetPaddedCall("W1XYZ");
  ASSERT_TRUE(log->UpdateContact(n, c, r));
  std::string ff(1, '\xFF');
  EXPECT_EQ(Recnos(1, "W1XYZ", "W1XYZ" + ff), std::vector<int32_t>{r});
}

TEST_F(LogStoreTest, RangeBrowsingOverKeyOne) {
  std::string ff(1, '\xFF');
  Add(MakeContact("W1ABC", "930101", "1200"));  // 1
  Add(MakeContact("W1AB", "930101", "1200"));   // 2
  Add(MakeContact("W1AB", "930215", "1200"));   // 3
  Add(MakeContact("W2AB", "930215", "1200"));   // 4
  // Typed W1AB: its own contacts newest first, then W1ABC.
  EXPECT_EQ(Recnos(1, "W1AB", "W1AB" + ff), (std::vector<int32_t>{3, 2, 1}));
  KeyPosition p;
  ASSERT_TRUE(log->FirstKey(1, "W1AB", "W1AB" + ff, &p));
  EXPECT_EQ(p.recno, 3);
  ASSERT_TRUE(log->NextKey(1, "W1AB" + ff, &p));
  EXPECT_EQ(p.recno, 2);
  ASSERT_TRUE(log->LastKey(1, "W1AB", "W1AB" + ff, &p));
  EXPECT_EQ(p.recno, 1);
  // Running off the end leaves the position on record 1, the last in the range, which is why the
  // PrevKey below gives 2 and not 1 again.
  EXPECT_FALSE(log->NextKey(1, "W1AB" + ff, &p));
  EXPECT_EQ(log->IsamError(), kErrNoMoreKeys);
  ASSERT_TRUE(log->PrevKey(1, "W1AB", &p));
  EXPECT_EQ(p.recno, 2);
  // Whole log by key 3, newest first, duplicates by record number.
  EXPECT_EQ(Recnos(3, "", ff), (std::vector<int32_t>{3, 4, 1, 2}));
  std::vector<std::pair<int32_t, ContactRecord>> rows;
  ASSERT_TRUE(log->ListContacts(1, "W2", "W2" + ff, 8, &rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].second.Call(), PadRight("W2AB", 11));
}

// Both stores live in one process here, so the lock must also hold between two LogStore objects of
// the same program. The second is refused at Lock, before it has opened or created anything.
TEST_F(LogStoreTest, SecondProgramIsRefusedBeforeWriting) {
  std::string message;
  ASSERT_TRUE(log->Lock(&message));
  LogStore other(fs, dir.path + "MARANTIX");
  EXPECT_FALSE(other.Lock(&message));
  EXPECT_EQ(other.IsamError(), kErrLocked);
  EXPECT_NE(message.find("in use by another Marantix program"), std::string::npos) << message;
}

TEST_F(LogStoreTest, FlaggedDataFileFailsToOpenAndRebuildKeepsEveryContact) {
  for (int i = 1; i <= 5; ++i)
    Add(MakeContact("K" + std::to_string(i), "93010" + std::to_string(i), "1200"));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  log->CloseLogStore();
  std::vector<uint8_t> b = ReadFileBytes(DataPath());
  // Only the flag is changed; contacts and index are intact. That alone must make Open fail with
  // the error that callers answer with Rebuild.
  b[20] = 1;  // stopped without closing
  WriteFileBytes(DataPath(), b);
  EXPECT_FALSE(log->Open());
  EXPECT_EQ(log->IsamError(), kErrOpenIndex);
  std::string detail;
  ASSERT_TRUE(log->Rebuild(nullptr, &detail)) << detail;
  ASSERT_TRUE(log->Open());
  EXPECT_EQ(testing::LiveContacts(*log), live);
  // Read while the store is open again: the rebuild has cleared the flag, and opening without a
  // change doesn't set it.
  EXPECT_EQ(ReadFileBytes(DataPath())[20], 0);
}

TEST_F(LogStoreTest, DataFileWithoutIndexIsRebuilt) {
  for (int i = 1; i <= 4; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  log->CloseLogStore();
  std::filesystem::remove(dir.path + "MARANTIX.IX");
  EXPECT_FALSE(log->Open());
  EXPECT_EQ(log->IsamError(), kErrOpenIndex);
  ASSERT_TRUE(log->Rebuild(nullptr, nullptr));
  ASSERT_TRUE(log->Open());
  EXPECT_EQ(testing::LiveContacts(*log), live);
  EXPECT_EQ(Recnos(1, "", std::string(1, '\xFF')).size(), 4u);
}

TEST_F(LogStoreTest, IndexOfAnotherStateIsNotTrusted) {
  Add(MakeContact("K1", "930101", "1200"));
  log->CloseLogStore();
  // Saves the index as it matches one contact. Put back after K2 is added, it is well formed in
  // itself but knows nothing of record 2, so Open has to compare it with the data file.
  std::vector<uint8_t> ix = ReadFileBytes(dir.path + "MARANTIX.IX");
  ASSERT_TRUE(log->Open());
  Add(MakeContact("K2", "930101", "1200"));
  log->CloseLogStore();
  WriteFileBytes(dir.path + "MARANTIX.IX", ix);  // an older index beside a newer data file
  EXPECT_FALSE(log->Open());
  EXPECT_EQ(log->IsamError(), kErrOpenIndex);
  WriteFileBytes(dir.path + "MARANTIX.IX", std::vector<uint8_t>(8192, 0x5A));  // garbage
  EXPECT_FALSE(log->Open());
  EXPECT_EQ(log->IsamError(), kErrOpenIndex);
}

TEST_F(LogStoreTest, RebuildDropsDeletedSlotsAndRenumbers) {
  for (int i = 1; i <= 6; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  ASSERT_TRUE(log->DeleteContact(Read(2), 2));
  ASSERT_TRUE(log->DeleteContact(Read(5), 5));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  int32_t last_copied = 0;
  // Sized 4 so that keys 1 to 3 index it directly; key 0 in the callback stands for the copying
  // stage and goes to last_copied.
  std::vector<int32_t> last_read(4, 0);
  ASSERT_TRUE(log->Rebuild(
      [&](int key, int32_t r) { (key == 0 ? last_copied : last_read[key]) = r; }, nullptr));
  EXPECT_FALSE(fs.Exists(dir.path + "MARANTIX.SAV"));
  ASSERT_TRUE(log->Open());
  // Copying reports record numbers of the old file, up to 6, while the key stage reports those of
  // the new file, which holds only 4.
  EXPECT_EQ(last_copied, 6);
  EXPECT_EQ(last_read[3], 4);
  EXPECT_EQ(log->SlotCount(), 5);
  EXPECT_EQ(log->ContactCount(), 4);
  EXPECT_EQ(testing::LiveContacts(*log), live);
  // Records 1, 3, 4 and 6 close up into slots 1 to 4 in their old order, so K4 moves from 4 to 3.
  // Record numbers kept from before a rebuild are no longer valid.
  EXPECT_EQ(Read(3).Call(), PadRight("K4", 11));
  std::vector<uint8_t> h = ReadFileBytes(DataPath());
  EXPECT_EQ(GetI32(h, 0), -1);
  EXPECT_EQ(GetI32(h, 4), 0);
}

TEST_F(LogStoreTest, InterruptedRebuildStartsFromTheSaveFile) {
  for (int i = 1; i <= 3; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  log->CloseLogStore();
  // As a rebuild leaves it when stopped while copying: the source under .SAV, a partial new
  // data file flagged, no usable index.
  std::filesystem::rename(DataPath(), dir.path + "MARANTIX.SAV");
  std::vector<uint8_t> partial = ReadFileBytes(dir.path + "MARANTIX.SAV");
  // Keeps the header and slot 1 only. A rebuild that read this file instead of the .SAV would lose
  // K2 and K3.
  partial.resize(256 + 256);
  partial[20] = 1;
  WriteFileBytes(DataPath(), partial);
  EXPECT_FALSE(log->Open());
  ASSERT_TRUE(log->Rebuild(nullptr, nullptr));
  ASSERT_TRUE(log->Open());
  EXPECT_EQ(testing::LiveContacts(*log), live);
  EXPECT_FALSE(fs.Exists(dir.path + "MARANTIX.SAV"));
}

// Each write and sync of a rebuild failing in turn (the data file's sync runs beside the
// index load): the rebuild fails with the cause, and the next open or rebuild gives back every
// contact.
TEST_F(LogStoreTest, FailedRebuildNamesItsCauseAndTheNextKeepsEveryContact) {
  for (int i = 1; i <= 5; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  ASSERT_TRUE(log->DeleteContact(Read(2), 2));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  log->CloseLogStore();
  // Each round makes the k-th call of a new rebuild fail, then recovers in the same directory, so
  // the next round starts from the recovered log. The loop ends when a rebuild finishes in fewer
  // than k calls and the fault was never reached.
  for (int64_t k = 1;; ++k) {
    ASSERT_LT(k, 50) << "the rebuild never finished";
    platform::FaultyFileSystem faulty(fs);
    faulty.FailAt(k, EIO, /*sticky=*/false);
    LogStore failing(faulty, dir.path + "MARANTIX");
    bool ok = failing.Rebuild(nullptr, nullptr);
    if (faulty.Calls() < k) {
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok) << "call " << k;
    EXPECT_EQ(failing.Cause().sys_errno(), EIO) << "call " << k << ": " << failing.FailureText();
    LogStore again(fs, dir.path + "MARANTIX");
    // Depending on where the fault fell, the log may open as it is or need a rebuild. Either way
    // the contacts must be complete and no .SAV may remain.
    if (!again.Open()) {
      ASSERT_TRUE(again.Rebuild(nullptr, nullptr) && again.Open()) << k;
    }
    EXPECT_EQ(testing::LiveContacts(again), live) << "call " << k;
    EXPECT_FALSE(fs.Exists(dir.path + "MARANTIX.SAV")) << "call " << k;
  }
}

// Damaged data files: the open names the fault, nothing is rebuilt or changed.
TEST_F(LogStoreTest, DamagedDataFilesAreRefusedUntouched) {
  for (int i = 1; i <= 4; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  ASSERT_TRUE(log->DeleteContact(Read(2), 2));
  ASSERT_TRUE(log->DeleteContact(Read(4), 4));  // chain 4 -> 2
  log->CloseLogStore();
  // Five slots of 256 bytes: the header and four records, 1280 bytes in all. Each case damages a
  // fresh copy, so faults don't add up.
  const std::vector<uint8_t> good = ReadFileBytes(DataPath());
  // One kind of damage, with the error code Open must set and words its detail text must contain,
  // so that the message names the actual fault.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int error;
    const char* words;
  } cases[] = {
      {"slot length", [](auto& b) { PutI32(b, 12, 211); }, kErrBadHeader, "211-byte slots"},
      {"key count", [](auto& b) { PutI32(b, 16, 2); }, kErrBadHeader, "2 keys"},
      {"size", [](auto& b) { b.resize(b.size() - 10); }, kErrBadSize, "not a whole number"},
      {"slot count", [](auto& b) { PutI32(b, 8, 9); }, kErrSizeMismatch, "counts 9 slots"},
      {"chain outside", [](auto& b) { PutI32(b, 0, 17); }, kErrChainOutside, "slot 17"},
      {"chain at live slot", [](auto& b) { PutI32(b, 0, 3); }, kErrChainOutside, "holds a record"},
      {"chain loop", [](auto& b) { PutI32(b, 2 * 256, 4); }, kErrChainLoop, "loops"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    WriteFileBytes(DataPath(), bad);
    std::string detail;
    EXPECT_FALSE(log->Open(&detail)) << c.what;
    EXPECT_EQ(log->IsamError(), c.error) << c.what;
    EXPECT_NE(detail.find(c.words), std::string::npos) << c.what << ": " << detail;
    // Rebuild must refuse too: the file isn't flagged, so the damage can't be put down to an
    // interrupted run, and copying could drop contacts. It has to refuse before the data file is
    // renamed to .SAV.
    EXPECT_FALSE(log->Rebuild(nullptr, &detail)) << c.what;
    EXPECT_NE(detail.find("MARANTIX.DAT"), std::string::npos) << detail;
    EXPECT_EQ(ReadFileBytes(DataPath()), bad) << c.what;
    EXPECT_FALSE(fs.Exists(dir.path + "MARANTIX.SAV")) << c.what;
  }
}

TEST_F(LogStoreTest, FlaggedFileWithTornTailRebuildsWithoutIt) {
  for (int i = 1; i <= 3; ++i) Add(MakeContact("K" + std::to_string(i), "930101", "1200"));
  std::vector<ContactRecord> live = testing::LiveContacts(*log);
  log->CloseLogStore();
  std::vector<uint8_t> b = ReadFileBytes(DataPath());
  // The flag makes the difference from the size case above: an odd length is refused in a file
  // marked as closed, but here it counts as an unfinished append. The 1024 bytes of whole slots
  // are kept and the 100 after them dropped.
  b[20] = 1;
  b.resize(b.size() + 100, 0x41);  // an append cut by a power loss
  WriteFileBytes(DataPath(), b);
  ASSERT_TRUE(log->Rebuild(nullptr, nullptr));
  ASSERT_TRUE(log->Open());
  EXPECT_EQ(testing::LiveContacts(*log), live);
}

}  // namespace
}  // namespace mx
