// Every write and sync of an add, an update and a delete is made to fail in turn (ENOSPC or
// EIO at the k-th call): the operation reports failure with its cause and the store reads
// exactly as before.
// With the fault sticky (the disk stays bad, so undo writes fail too) the store refuses further
// changes, and reopening the files later gives back every other contact exactly, and the
// contacts of before or of after the operation. (Only the one slot being written may hold a mix
// of its old and new bytes, when both the write and the write putting it back fail part-way.)
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {

using testing::MakeContact;

enum class Op { kAppend, kReuse, kUpdateKeys, kUpdateName, kDelete };

struct Fixture {
  testing::TempDir dir;
  platform::PosixFileSystem posix;
  platform::FaultyFileSystem faulty{posix};
  std::unique_ptr<LogStore> log;

  // Five contacts, 2 and 4 deleted (chain 4 -> 2), flushed: the flag is clear.
  Fixture(bool with_free_slots) {
    log = std::make_unique<LogStore>(faulty, dir.path + "MARANTIX");
    EXPECT_TRUE(log->Create());
    for (int i = 1; i <= 5; ++i)
      EXPECT_TRUE(log->AddContact(MakeContact("K" + std::to_string(i), "930101", "1200", i), 0, 0,
                                  true, false));
    if (with_free_slots) {
      for (int32_t r : {2, 4}) {
        ContactRecord c;
        EXPECT_TRUE(log->ReadContact(r, &c));
        EXPECT_TRUE(log->DeleteContact(c, r));
      }
    }
    log->FlushLog();
  }

  bool Run(Op op) {
    ContactRecord c3;
    log->ReadContact(3, &c3);
    ContactRecord n = c3;
    switch (op) {
      case Op::kAppend:
      case Op::kReuse:
        return log->AddContact(MakeContact("NEW", "930301", "0800", 77), 0, 0, true, false);
      case Op::kUpdateKeys:
        n.SetPaddedCall("W9XYZ");
        n.SetPaddedDate("930405");
        n.SetCountry(42);
        return log->UpdateContact(n, c3, 3);
      case Op::kUpdateName:
        n.SetPaddedName("CHANGED");
        return log->UpdateContact(n, c3, 3);
      case Op::kDelete:
        return log->DeleteContact(c3, 3);
    }
    return false;
  }
};

// The contacts no operation here touches (the touched ones carry countries 3, 42 and 77).
std::vector<ContactRecord> Untouched(const std::vector<ContactRecord>& v) {
  std::vector<ContactRecord> out;
  for (const ContactRecord& c : v)
    if (c.Country() != 3 && c.Country() != 42 && c.Country() != 77) out.push_back(c);
  return out;
}

const char* Name(Op op) {
  switch (op) {
    case Op::kAppend:
      return "append";
    case Op::kReuse:
      return "add into a freed slot";
    case Op::kUpdateKeys:
      return "update changing keys";
    case Op::kUpdateName:
      return "update of the name";
    case Op::kDelete:
      return "delete";
  }
  return "";
}

class FaultTest : public ::testing::TestWithParam<Op> {};

TEST_P(FaultTest, EveryFailingCallLeavesTheStoreAsBefore) {
  Op op = GetParam();
  for (int64_t k = 1;; ++k) {
    ASSERT_LT(k, 100) << "the operation never finished";
    Fixture f(op != Op::kAppend);
    testing::StoreView before = testing::View(*f.log);
    int64_t start = f.faulty.Calls();
    f.faulty.FailAt(start + k, k % 2 ? ENOSPC : EIO, /*sticky=*/false);
    bool ok = f.Run(op);
    bool hit = f.faulty.Calls() >= start + k;
    f.faulty.Heal();
    if (!hit) {
      EXPECT_TRUE(ok) << Name(op);
      break;
    }
    if (ok) continue;  // the fault fell on the flush after a completed delete
    // The failure names its cause: the file, and the system's reason.
    EXPECT_EQ(f.log->Cause().sys_errno(), k % 2 ? ENOSPC : EIO) << Name(op) << ", call " << k;
    EXPECT_NE(f.log->FailureText().find(f.dir.path +
                                        "MARANTIX.DAT: " + std::strerror(k % 2 ? ENOSPC : EIO)),
              std::string::npos)
        << f.log->FailureText();
    EXPECT_EQ(testing::View(*f.log), before) << Name(op) << ", call " << k;
    EXPECT_FALSE(f.log->Broken());
    EXPECT_TRUE(f.Run(op)) << Name(op) << ": the store works on after call " << k << " failed";
  }
}

TEST_P(FaultTest, StickyFailureLosesNothingOnReopen) {
  Op op = GetParam();
  std::vector<ContactRecord> applied;
  {
    Fixture healthy(op != Op::kAppend);
    ASSERT_TRUE(healthy.Run(op));
    applied = testing::LiveContacts(*healthy.log);
  }
  for (int64_t k = 1;; ++k) {
    ASSERT_LT(k, 100);
    Fixture f(op != Op::kAppend);
    std::vector<ContactRecord> live = testing::LiveContacts(*f.log);
    int64_t start = f.faulty.Calls();
    f.faulty.FailAt(start + k, EIO, /*sticky=*/true);
    bool ok = f.Run(op);
    if (f.faulty.Calls() < start + k) break;
    if (ok) continue;
    f.log.reset();  // the program ends (its close fails too)
    LogStore again(f.posix, f.dir.path + "MARANTIX");
    if (!again.Open()) {
      ASSERT_EQ(again.IsamError(), drivers::kErrOpenIndex) << Name(op) << ", call " << k;
      ASSERT_TRUE(again.Rebuild(nullptr, nullptr));
      ASSERT_TRUE(again.Open());
    }
    std::vector<ContactRecord> now = testing::LiveContacts(again);
    EXPECT_TRUE(now.size() == live.size() || now.size() == applied.size()) << Name(op) << k;
    EXPECT_EQ(Untouched(now), Untouched(live)) << Name(op) << ", call " << k;
    again.CloseLogStore();
    EXPECT_TRUE(CheckLog(f.posix, f.dir.path + "MARANTIX").consistent);
  }
}

INSTANTIATE_TEST_SUITE_P(Ops, FaultTest,
                         ::testing::Values(Op::kAppend, Op::kReuse, Op::kUpdateKeys,
                                           Op::kUpdateName, Op::kDelete));

}  // namespace
}  // namespace mx
