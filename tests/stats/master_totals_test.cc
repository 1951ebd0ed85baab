/*
 * Checks how the master totals get to and from a file in a temporary directory, with the country
 * table kept in memory. OpenMasterTotals creates or reads the file and hands out the totals;
 * TotalsFiles joins them with the table, and CountContact changes both and stores the result.
 * Errors are provoked by a file of the wrong length and by a file system that fails at a chosen
 * call.
 */
#include "stats/master_totals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "contact_fixture.h"
#include "memory_tally_table.h"
#include "stats/counters.h"
#include "stats/totals_update.h"
#include "temp_dir.h"

namespace mx {
namespace {

namespace fs = std::filesystem;

class MasterTotalsFile : public ::testing::Test {
 protected:
  void SetUp() override { path = dir.path + "MASTOTL.PBF"; }

  // Reads the disk again at each call, so it shows what was stored and not what the totals object
  // holds.
  std::vector<uint8_t> FileBytes() {
    std::vector<uint8_t> out;
    EXPECT_TRUE(posix.ReadAll(path, &out).ok());
    return out;
  }

  testing::TempDir dir;
  std::string path;
  platform::PosixFileSystem posix;
  testing::MemoryTallyTable table{400};
};

TEST_F(MasterTotalsFile, MissingFileIsCreatedWithZerosAndCommitted) {
  std::shared_ptr<MasterTotals> totals;
  ASSERT_TRUE(OpenMasterTotals(posix, path, table, &totals).ok());
  EXPECT_EQ(FileBytes(), std::vector<uint8_t>(kMasterTotalsSize, 0));
  EXPECT_EQ(table.syncs, 1);  // the country file is committed with it
  for (uint8_t b : totals->bytes()) ASSERT_EQ(b, 0);
}

TEST_F(MasterTotalsFile, ExistingFileIsReadAndWrittenWholeAfterACount) {
  std::vector<uint8_t> bytes(kMasterTotalsSize, 0);
  // The two values sit near the far ends of the zone and country tables, where a wrong offset
  // would show. The confirmed byte of country 400 is the last one in the file.
  bytes[MasterTotals::ZoneOffset(40, 16, kConfirmed)] = 9;
  bytes[MasterTotals::CountryOffset(400, kWorked)] = 7;
  ASSERT_EQ(MasterTotals::CountryOffset(400, kConfirmed), kMasterTotalsSize - 1);
  ASSERT_TRUE(posix.WriteAllAtomic(path, bytes).ok());

  std::shared_ptr<MasterTotals> totals;
  ASSERT_TRUE(OpenMasterTotals(posix, path, table, &totals).ok());
  EXPECT_EQ(totals->Zone(40, 16, kConfirmed), 9);
  EXPECT_EQ(totals->Country(400, kWorked), 7);
  // Only creating a new file commits the country table; reading an existing one leaves it alone.
  EXPECT_EQ(table.syncs, 0);

  TotalsFiles files{table, *totals};
  CountryBytes buffer{};
  ASSERT_TRUE(CountContact(files, buffer, testing::Contact("20 ", "SSB", "Y", 100, 14), true).ok());
  // "20 " is band 5, and a confirmed contact raises both worked and confirmed, so zone 14 and
  // country 100 gain two bytes each. The 9 and the 7 from before must survive the rewrite.
  bytes[MasterTotals::ZoneOffset(14, 5, kWorked)] = 1;
  bytes[MasterTotals::ZoneOffset(14, 5, kConfirmed)] = 1;
  bytes[MasterTotals::CountryOffset(100, kWorked)] = 1;
  bytes[MasterTotals::CountryOffset(100, kConfirmed)] = 1;
  EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(MasterTotalsFile, EmptyFileCountsAsNewShortFileIsRefused) {
  ASSERT_TRUE(posix.WriteAllAtomic(path, std::vector<uint8_t>{}).ok());
  std::shared_ptr<MasterTotals> totals;
  ASSERT_TRUE(OpenMasterTotals(posix, path, table, &totals).ok());
  EXPECT_EQ(FileBytes().size(), kMasterTotalsSize);

  // Emptied first, so that the null check below proves a refused open hands out nothing.
  totals.reset();
  ASSERT_TRUE(posix.WriteAllAtomic(path, std::vector<uint8_t>(100, 1)).ok());
  Status s = OpenMasterTotals(posix, path, table, &totals);
  EXPECT_EQ(s.code(), StatusCode::kCorrupt);
  EXPECT_EQ(totals, nullptr);
}

TEST_F(MasterTotalsFile, FailedSyncIsReported) {
  platform::FaultyFileSystem faulty(posix);
  std::shared_ptr<MasterTotals> totals;
  ASSERT_TRUE(OpenMasterTotals(faulty, path, table, &totals).ok());
  TotalsFiles files{table, *totals};
  // Counted from Calls(), because opening the file has already used some calls.
  faulty.FailAt(faulty.Calls() + 2, EIO);  // the write passes, the commit fails
  CountryBytes buffer{};
  Status s = CountContact(files, buffer, testing::Contact("20 ", "SSB", "Y", 100), true);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.sys_errno(), EIO);
}

}  // namespace
}  // namespace mx
