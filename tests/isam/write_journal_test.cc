// The batch journal over real files: what a replay makes of each state a crash can leave.
#include "isam/write_journal.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx::drivers {
namespace {

// Takes a batch over small real files up to a chosen point, stops there as a crash would, and
// checks what ReplayJournal makes of the remains. The order is BeginJournal with the old file
// sizes, appended slots, CommitJournal with the overwrites, ApplyJournalWrites, EndJournal. Before
// the commit a replay cuts the files back to their old sizes; after it, the listed writes are
// carried out again. The fixture holds the directory, the journal path and the new bytes that the
// tests share.
std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

struct JournalFixture : ::testing::Test {
  // A failed read gives a marker text, so the comparison in the test fails and shows it.
  std::string Read(const std::string& name) {
    std::vector<uint8_t> b;
    if (!fs.ReadAll(dir.File(name), &b).ok()) return "<missing>";
    return std::string(b.begin(), b.end());
  }
  // Replaces the whole file, which lets each case start from the same contents. The helper returns
  // void because ASSERT_TRUE needs that; a failure leaves the helper only, not the test.
  void Put(const std::string& name, const std::string& text) {
    ASSERT_TRUE(fs.WriteAllAtomic(dir.File(name), Bytes(text)).ok());
  }
  void Append(const std::string& name, const std::string& text) {
    std::unique_ptr<platform::File> f;
    ASSERT_TRUE(fs.Open(dir.File(name), platform::OpenMode::kReadWrite, &f).ok());
    uint64_t size = 0;
    ASSERT_TRUE(f->Size(&size).ok());
    ASSERT_TRUE(f->WriteAt(size, Bytes(text)).ok());
  }
  Status Replay(JournalOutcome* outcome) {
    // The callback accepts a target path only if it begins with the test directory; rfind from
    // position 0 is a prefix test.
    return ReplayJournal(
        fs, journal, [&](const std::string& p) { return p.rfind(dir.path, 0) == 0; }, outcome);
  }
  bool NoJournalFiles() {
    return !fs.Exists(journal) && !fs.Exists(journal + ".OLD") && !fs.Exists(journal + ".TMP");
  }

  // Must stay ahead of journal, whose initialiser calls dir.File: members are initialised in the
  // order of declaration.
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string journal = dir.File("LOG.JNL");
  // As long as the text it replaces, five bytes for HEAD1, as counters is ten for COUNTS-OLD, so
  // an overwrite at offset 0 leaves no old tail.
  std::vector<uint8_t> header = Bytes("HEAD2");
  std::vector<uint8_t> counters = Bytes("COUNTS-NEW");
};

// The states a batch passes through, each as a crash leaves it, and what the next open finds.
TEST_F(JournalFixture, EachInterruptedStateEndsBeforeOrAfterTheWholeBatch) {
  // The order matters, as the steps below compare with >=. kTornCommit comes after kSlotsWritten,
  // so its slots are appended, but before kCommitted, so no journal gets its final name.
  enum Stage { kBegun, kSlotsWritten, kTornCommit, kCommitted, kHalfApplied, kEnded };
  struct Case {
    Stage stage;
    JournalOutcome outcome;
    bool after;  // the batch is there
  } cases[] = {
      {kBegun, JournalOutcome::kRolledBack, false},
      {kSlotsWritten, JournalOutcome::kRolledBack, false},
      {kTornCommit, JournalOutcome::kRolledBack, false},
      {kCommitted, JournalOutcome::kReplayed, true},
      {kHalfApplied, JournalOutcome::kReplayed, true},
      {kEnded, JournalOutcome::kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    Put("LOG.DAT", "HEAD1slot1");
    Put("COUNT.PBF", "COUNTS-OLD");
    const std::vector<JournalWrite> writes = {{dir.File("LOG.DAT"), 0, header},
                                              {dir.File("COUNT.PBF"), 0, counters}};
    // 10 is the length of "HEAD1slot1". The append below makes it 20, and a rollback cuts it to 10
    // again.
    ASSERT_TRUE(BeginJournal(fs, journal, {{dir.File("LOG.DAT"), 10, {}}}).ok());
    if (c.stage >= kSlotsWritten) Append("LOG.DAT", "slot2slot3");
    if (c.stage == kTornCommit) {
      ASSERT_TRUE(CommitJournal(fs, journal + ".TMP", writes).ok());  // a journal not renamed
    }
    if (c.stage >= kCommitted) {
      ASSERT_TRUE(CommitJournal(fs, journal, writes).ok());
    }
    if (c.stage == kHalfApplied) {
      // Only the header reaches its file. The replay then does both writes; repeating the first
      // changes nothing, since it puts the same bytes at the same offset.
      ASSERT_TRUE(ApplyJournalWrites(fs, {writes[0]}).ok());
    }
    if (c.stage == kEnded) {
      ASSERT_TRUE(ApplyJournalWrites(fs, writes).ok());
      ASSERT_TRUE(EndJournal(fs, journal).ok());
    }
    JournalOutcome outcome;
    ASSERT_TRUE(Replay(&outcome).ok());
    EXPECT_EQ(outcome, c.outcome);
    // After a replay HEAD2 covers HEAD1 and the three slots stay; the journal lists only the
    // overwrites, so the appended slots must already be in the file.
    EXPECT_EQ(Read("LOG.DAT"), c.after ? "HEAD2slot1slot2slot3" : "HEAD1slot1");
    EXPECT_EQ(Read("COUNT.PBF"), c.after ? "COUNTS-NEW" : "COUNTS-OLD");
    EXPECT_TRUE(NoJournalFiles());
    ASSERT_TRUE(Replay(&outcome).ok());  // a second open finds nothing to do
    EXPECT_EQ(outcome, JournalOutcome::kNone);
  }
}

// The old sizes are recorded before any slot is appended, so a record that was cut short means the
// log has not grown yet. The outcome is therefore kNone and not kRolledBack.
TEST_F(JournalFixture, ACutShortOldSizeRecordIsDroppedWithNothingCut) {
  Put("LOG.DAT", "HEAD1slot1");
  Put("LOG.JNL.OLD", "MXJNL1\r\n\x01");  // its writing was cut short
  JournalOutcome outcome;
  ASSERT_TRUE(Replay(&outcome).ok());
  EXPECT_EQ(outcome, JournalOutcome::kNone);
  EXPECT_EQ(Read("LOG.DAT"), "HEAD1slot1");
  EXPECT_TRUE(NoJournalFiles());
}

// A committed journal that cannot be trusted is left for the operator and nothing applied.
TEST_F(JournalFixture, ADamagedOrStrayJournalIsRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    // The stray target comes in an undamaged journal, so only the path callback can refuse it.
    std::string target;
    bool damage;
  } cases[] = {
      {"a byte changed", dir.File("LOG.DAT"), true},
      {"a file outside the log", "/tmp/elsewhere.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("LOG.DAT", "HEAD1slot1");
    ASSERT_TRUE(CommitJournal(fs, journal, {{c.target, 0, header}}).ok());
    if (c.damage) {
      std::unique_ptr<platform::File> f;
      ASSERT_TRUE(fs.Open(journal, platform::OpenMode::kReadWrite, &f).ok());
      ASSERT_TRUE(f->WriteAt(20, Bytes("X")).ok());
    }
    JournalOutcome outcome;
    Status s = Replay(&outcome);
    EXPECT_EQ(s.code(), StatusCode::kCorrupt) << s.ToString();
    EXPECT_EQ(Read("LOG.DAT"), "HEAD1slot1");
    EXPECT_TRUE(fs.Exists(journal));
    // Replay leaves a refused journal in place, so it is removed here before the next case.
    ASSERT_TRUE(fs.Remove(journal).ok());
  }
}

}  // namespace
}  // namespace mx::drivers
