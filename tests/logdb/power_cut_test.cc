// The power-cut half of durability: what survives when the machine stops, page cache and all.
// Each operation the log acknowledges (an add, an update, a delete, a rebuild, an import) runs
// in a child process over PowerCutFileSystem, with the power going at each of its changes in
// turn and once more just after the acknowledgement. The parent then puts the files back as
// they were durable and opens the log as the logger does (rebuilding a log that was not
// closed). Whatever the moment, the log reads as before the operation or as after it and
// checks consistent; an acknowledged operation is there; one that ended with the log marked
// clean (a delete, a rebuild, an import) opens without a rebuild and leaves no .SAV behind;
// an import whose journal was committed is there whole, acknowledged or not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "modules/adif_transfer.h"
#include "platform/file_system.h"
#include "power_cut_file_system.h"

namespace mx {
namespace {

using testing::MakeContact;
using Contents = std::map<int, std::string>;  // the contact's id (in Remarks) -> its name

constexpr int kAcknowledged = 10, kRefused = 11, kPowerCut = 12;

ContactRecord Numbered(int id, const std::string& call, const std::string& date) {
  ContactRecord c = MakeContact(call, date, "1200", 100 + id, "V1");
  c.SetPaddedRemarks("ID" + std::to_string(id));
  return c;
}

std::string Show(const Contents& c) {
  std::string s;
  for (const auto& [id, name] : c) s += " " + std::to_string(id) + "=" + name;
  return s;
}

Contents Scan(LogStore& log) {
  Contents out;
  for (int32_t r = 1; r < log.SlotCount(); ++r) {
    ContactRecord c;
    if (log.ReadContact(r, &c) && c.DeleteMark() == 0) {
      std::string name = c.Name(), remarks = c.Remarks();
      int id = remarks.rfind("ID", 0) == 0 ? std::atoi(remarks.c_str() + 2) : -r;  // none: -r
      out[id] = name.substr(0, name.find(' '));
    }
  }
  return out;
}

// Records as a general logger exports them; COMMENT carries the id.
const char kImport[] =
    "<ADIF_VER:5>3.1.4 <EOH>\n"
    "<CALL:6>JA1XYZ <QSO_DATE:8>20260110 <TIME_ON:6>093015 <BAND:3>15m <MODE:3>SSB "
    "<RST_SENT:2>59 <RST_RCVD:2>57 <TX_PWR:2>50 <NAME:2>V1 <COMMENT:3>ID7 <EOR>\n"
    "<CALL:5>G4AAA <QSO_DATE:8>19991231 <TIME_ON:4>2359 <BAND:3>40m <MODE:2>CW "
    "<RST_SENT:3>599 <RST_RCVD:3>599 <TX_PWR:3>400 <NAME:2>V1 <COMMENT:3>ID8 <EOR>\n"
    "<CALL:5>VK2ZZ <QSO_DATE:8>20240229 <TIME_ON:4>0600 <BAND:3>20m <MODE:3>SSB "
    "<RST_SENT:2>59 <RST_RCVD:2>55 <TX_PWR:3>100 <NAME:2>V1 <COMMENT:3>ID9 <EOR>\n";

struct Operation {
  const char* name;
  bool ends_clean;  // acknowledged with the log marked clean
  // Runs in the child over fs with the log it opens kept in *log (never closed: the power
  // goes right after the acknowledgement); true when the log acknowledged the operation.
  std::function<bool(platform::FileSystem& fs, const std::string& base,
                     std::unique_ptr<LogStore>* log)>
      run;
  // What it does to the contents, step by step: an operation that is all or nothing (the
  // import's batch included) leaves before or after; one that is not may be cut after any
  // number of its steps.
  std::vector<std::function<void(Contents&)>> steps;
  bool all_or_nothing = true;
};

LogStore& Opened(platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* log,
                 bool* ok) {
  *log = std::make_unique<LogStore>(fs, base);
  std::string message;
  *ok = (*log)->Lock(&message) && (*log)->Open();
  return **log;
}

// The record of contact id, 0 when there is none.
int32_t RecordOf(LogStore& log, int id) {
  for (int32_t r = 1; r < log.SlotCount(); ++r) {
    ContactRecord c;
    if (log.ReadContact(r, &c) && c.DeleteMark() == 0 &&
        c.Remarks() == Numbered(id, "", "").Remarks())
      return r;
  }
  return 0;
}

const Operation kOperations[] = {
    {"add",
     false,
     [](platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* held) {
       bool ok = false;
       LogStore& log = Opened(fs, base, held, &ok);
       return ok && log.AddContact(Numbered(6, "DL1XY", "850704"), 0, 0, true, false);
     },
     {[](Contents& c) { c[6] = "V1"; }}},
    {"update",
     false,
     [](platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* held) {
       bool ok = false;
       LogStore& log = Opened(fs, base, held, &ok);
       int32_t r = ok ? RecordOf(log, 3) : 0;
       ContactRecord old;
       if (r == 0 || !log.ReadContact(r, &old)) return false;
       ContactRecord n = old;
       n.SetPaddedCall("K9NEW");  // key 1 changes with it
       n.SetPaddedName("V2");
       return log.UpdateContact(n, old, r);
     },
     {[](Contents& c) { c[3] = "V2"; }}},
    {"delete",
     true,
     [](platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* held) {
       bool ok = false;
       LogStore& log = Opened(fs, base, held, &ok);
       int32_t r = ok ? RecordOf(log, 2) : 0;
       ContactRecord old;
       return r != 0 && log.ReadContact(r, &old) && log.DeleteContact(old, r);
     },
     {[](Contents& c) { c.erase(2); }}},
    {"rebuild",
     true,
     [](platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* held) {
       *held = std::make_unique<LogStore>(fs, base);
       LogStore& log = **held;
       std::string message;
       return log.Lock(&message) && log.Rebuild(nullptr, nullptr) && log.WriteVersionLabel() &&
              log.Open();
     },
     {}},
    {"import",
     true,
     [](platform::FileSystem& fs, const std::string& base, std::unique_ptr<LogStore>* held) {
       *held = std::make_unique<LogStore>(fs, base);  // holds the lock; the batch opens the pair
       std::string message;
       if (!(*held)->Lock(&message)) return false;
       ImportOutcome r = ImportAdif(fs, base, kImport, AdifReadRules{}, nullptr);
       return r.status.ok() && r.stored == 3 && r.rejected.empty();
     },
     {[](Contents& c) { c[7] = "V1"; }, [](Contents& c) { c[8] = "V1"; },
      [](Contents& c) { c[9] = "V1"; }},
     true},
};

// Opens the log as the logger's start does; *clean says whether it opened without a rebuild.
bool OpenAsTheLoggerDoes(platform::FileSystem& fs, LogStore& log, bool* clean) {
  *clean = log.Open();
  if (*clean) return true;
  if (log.IsamError() == drivers::kErrDataMissing && !fs.Exists(log.Base() + ".SAV"))
    return log.Create();
  return log.Rebuild(nullptr, nullptr) && log.Open();
}

class PowerCutTest : public ::testing::Test {
 protected:
  // The log before each operation: six contacts over two centuries, one deleted (its slot on
  // the free chain), closed cleanly.
  void SetUp() override {
    LogStore log(posix_, pristine_.path + "MARANTIX");
    ASSERT_TRUE(log.Create());
    const char* calls[] = {"W1ABC", "VE3/W1ABC", "JA1ZZ", "G4AAA", "EA8QQ"};
    const char* dates[] = {"930215", "240603", "991231", "000101", "680101"};
    for (int id = 1; id <= 5; ++id)
      ASSERT_TRUE(log.AddContact(Numbered(id, calls[id - 1], dates[id - 1]), 0, 0, true, false));
    ASSERT_TRUE(log.AddContact(Numbered(99, "K1GONE", "930101"), 0, 0, true, false));
    int32_t r = RecordOf(log, 99);
    ContactRecord gone;
    ASSERT_TRUE(log.ReadContact(r, &gone));
    ASSERT_TRUE(log.DeleteContact(gone, r));
    before_ = Scan(log);
  }

  // One run with the power going at change cut_at (0: only after the acknowledgement).
  int RunChild(const Operation& op, const std::string& dir, int64_t cut_at) {
    pid_t pid = fork();
    if (pid == 0) {
      testing::PowerCutFileSystem fs(posix_, dir + "shadow/");
      fs.CutAt(cut_at, kPowerCut);
      std::unique_ptr<LogStore> log;
      bool acknowledged = op.run(fs, dir + "MARANTIX", &log);
      _exit(acknowledged ? kAcknowledged : kRefused);  // the power goes right after it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  platform::PosixFileSystem posix_;
  testing::TempDir pristine_;
  Contents before_;
};

// The contents the log may show after a cut: before and after, and, for an operation that is
// not all or nothing, the contents after any of its steps.
std::vector<Contents> Allowed(const Contents& before, const Operation& op) {
  std::vector<Contents> out{before};
  if (op.all_or_nothing) {
    for (const auto& step : op.steps) step(out[0]);
    return {before, out[0]};
  }
  for (const auto& step : op.steps) {
    size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
      out.push_back(out[i]);
      step(out.back());
    }
  }
  return out;
}

TEST_F(PowerCutTest, WhateverMomentThePowerGoesTheLogIsBeforeOrAfterAndKeepsWhatItAcknowledged) {
  for (const Operation& op : kOperations) {
    Contents after = before_;
    for (const auto& step : op.steps) step(after);
    const std::vector<Contents> allowed = Allowed(before_, op);
    int runs = 0, cuts = 0;
    for (int64_t k = 1;; ++k) {
      ASSERT_LT(k, 200) << op.name << " never finished";
      int code = 0;
      // Variant 0: no write made since its file's last sync reached the disk; 1..n: only the
      // n-th did; n + 1: all of them did.
      for (int variant = 0, pending = 0; variant == 0 || variant <= pending + 1; ++variant) {
        SCOPED_TRACE(std::string(op.name) + ", power cut at change " + std::to_string(k) +
                     ", variant " + std::to_string(variant));
        testing::TempDir run;
        for (const char* f : {"MARANTIX.DAT", "MARANTIX.IX"})
          std::filesystem::copy_file(pristine_.path + f, run.path + f);
        code = RunChild(op, run.path, k);
        ASSERT_TRUE(code == kAcknowledged || code == kPowerCut) << "child status " << code;
        const std::string shadow = run.path + "shadow/";
        if (variant == 0) pending = testing::PowerCutFileSystem::PendingWrites(shadow);
        if (variant > 0 && pending == 0) break;
        std::function<bool(int)> reached;
        if (variant > 0)
          reached = [variant, pending](int i) { return variant > pending || i == variant - 1; };
        ASSERT_TRUE(testing::PowerCutFileSystem::Restore(shadow, reached).ok());
        // A batch whose journal reached the disk has happened, acknowledged or not: it carries
        // the counters' writes, and the contacts they count must be there with them.
        const bool committed = posix_.Exists(run.path + "MARANTIX.JNL");
        ++runs;
        LogStore log(posix_, run.path + "MARANTIX");
        bool clean = false;
        ASSERT_TRUE(OpenAsTheLoggerDoes(posix_, log, &clean)) << log.FailureText();
        Contents now = Scan(log);
        if (code == kAcknowledged) {
          EXPECT_EQ(now, after) << "an acknowledged " << op.name << " was lost";
          if (op.ends_clean) {
            EXPECT_TRUE(clean) << "an acknowledged clean log needs a rebuild";
            EXPECT_FALSE(posix_.Exists(run.path + "MARANTIX.SAV"));
          }
        } else {
          EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
              << "half an " << op.name << ":" << Show(now);
          if (committed) {
            EXPECT_EQ(now, after) << "a committed " << op.name << " was lost";
          }
        }
        log.CloseLogStore();
        LogCheckReport check = CheckLog(posix_, run.path + "MARANTIX");
        EXPECT_TRUE(check.consistent) << (check.faults.empty() ? "" : check.faults[0]);
        if (::testing::Test::HasFailure()) return;
      }
      if (code == kAcknowledged) break;
      ++cuts;
    }
    std::printf("power cut: %s, %d cut points and one after the acknowledgement, %d runs\n",
                op.name, cuts, runs);
  }
}

}  // namespace
}  // namespace mx
