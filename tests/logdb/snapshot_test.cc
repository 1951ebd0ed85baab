// Reading a log beside the program that writes it: the writer runs in a child process (as the
// logger runs beside marantix-log), the reader here, each with its own view of the files. A
// reader's snapshot is one whole state of the log whatever the writer does meanwhile; a reader
// never meets half of a change; a log left flagged by a crash is not read as if in use.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "tool_run.h"

namespace mx {
namespace {

using testing::MakeContact;
using testing::Tool;
using testing::ToolRun;
using testing::View;

// A child process running body(), with a pipe each way for telling each other a step is done.
class Writer {
 public:
  explicit Writer(const std::function<void(Writer&)>& body) {
    if (pipe(to_child_) != 0 || pipe(to_parent_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      body(*this);
      _exit(0);
    }
  }
  ~Writer() { Wait(); }
  // In the child: tell the parent (a byte of news), and wait for its word.
  void Tell(char c) { (void)!write(to_parent_[1], &c, 1); }
  char Hear() {
    char c = 0;
    return read(to_child_[0], &c, 1) == 1 ? c : 0;
  }
  // Whether the parent has said something, without waiting.
  bool Asked() {
    pollfd p = {to_child_[0], POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  void TellNumber(int n) { (void)!write(to_parent_[1], &n, sizeof n); }
  // In the parent.
  void Say(char c) { (void)!write(to_child_[1], &c, 1); }
  char Listen() {
    char c = 0;
    return read(to_parent_[0], &c, 1) == 1 ? c : 0;
  }
  int ListenNumber() {
    int n = 0;
    return read(to_parent_[0], &n, sizeof n) == sizeof n ? n : -1;
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int to_child_[2], to_parent_[2];
};

// A fresh, empty log; writers in child processes hold it as the program does.
class LogSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    LogStore log(fs, Base());
    ASSERT_TRUE(log.Create());
  }
  std::string Base() const { return dir.path + "MARANTIX"; }
  // In a writer: the lock and the open of the running program.
  bool Hold(LogStore& log) {
    std::string message;
    return log.Lock(&message) && log.Open();
  }
  testing::TempDir dir;
  platform::PosixFileSystem fs;
};

int32_t RecnoOf(LogStore& log, const std::string& call) {
  drivers::KeyPosition pos;
  std::string key = BuildKey(MakeContact(call, "260101", "0000"), 1).substr(0, 11);
  return log.FirstKey(1, key, key + '\xFF', &pos) ? pos.recno : 0;
}

// The writer's lock is held and changes come while a snapshot is open: the snapshot keeps the
// state it was taken in, a new one sees the writer's latest, and a snapshot refuses changes.
TEST_F(LogSnapshot, ASnapshotKeepsItsStateWhileTheWriterChangesTheLog) {
  {
    LogStore log(fs, Base());
    ASSERT_TRUE(log.Open());
    for (const char* call : {"W1AW", "DL1ABC", "JA1XYZ"})
      ASSERT_TRUE(log.AddContact(MakeContact(call, "981103", "2210"), 0, 0, true, false));
  }
  Writer writer([&](Writer& w) {
    LogStore log(fs, Base());
    if (!Hold(log)) return w.Tell('!');
    w.Tell('r');
    w.Hear();
    log.AddContact(MakeContact("VK2ZZ", "260114", "0815"), 0, 0, true, false);
    log.AddContact(MakeContact("PY2AA", "260114", "0817"), 0, 0, true, false);
    ContactRecord old, changed;
    int32_t recno = RecnoOf(log, "DL1ABC");
    log.ReadContact(recno, &old);
    changed = old;
    changed.SetPaddedName("JÜRGEN");
    log.UpdateContact(changed, old, recno);
    recno = RecnoOf(log, "W1AW");
    log.ReadContact(recno, &old);
    log.DeleteContact(old, recno);  // its slot is the next add's
    log.AddContact(MakeContact("ZL1BB", "260114", "0820"), 0, 0, true, false);
    w.Tell('c');  // changed, and not flushed: the data file is flagged
    w.Hear();
  });
  ASSERT_EQ(writer.Listen(), 'r');
  LogStore before(fs, Base());
  std::string detail;
  ASSERT_TRUE(before.OpenSnapshot(&detail)) << detail;
  testing::StoreView seen = View(before);
  EXPECT_EQ(seen.contacts, 3);

  writer.Say('g');
  ASSERT_EQ(writer.Listen(), 'c');
  EXPECT_EQ(View(before), seen) << "a held snapshot moved with the writer";
  LogStore after(fs, Base());
  ASSERT_TRUE(after.OpenSnapshot(&detail)) << detail;
  testing::StoreView now = View(after);
  EXPECT_EQ(now.contacts, 5);
  EXPECT_FALSE(after.AddContact(MakeContact("N0CALL", "260114", "0900"), 0, 0, true, false));
  EXPECT_EQ(after.IsamError(), drivers::kErrReadOnly);

  writer.Say('e');
  writer.Wait();
  LogStore closed(fs, Base());
  ASSERT_TRUE(closed.Open());
  EXPECT_EQ(View(closed), now) << "the snapshot is not the log the writer left";
}

// A change under way keeps readers waiting, and one that never ends makes them give up with a
// clear error rather than read half of it; once it ends they read.
TEST_F(LogSnapshot, AReaderWaitsOutAChangeUnderWay) {
  Writer writer([&](Writer& w) {
    LogStore log(fs, Base());
    if (!Hold(log)) return w.Tell('!');
    {
      LogStore::Change change(log);
      log.AddContact(MakeContact("OH2BH", "260114", "1200"), 0, 0, true, false);
      w.Tell('b');
      w.Hear();
    }
    w.Tell('e');
    w.Hear();
  });
  ASSERT_EQ(writer.Listen(), 'b');
  drivers::SnapshotRequest request;
  request.writer_running = true;
  request.wait_ms = 200;
  drivers::IsamResult result;
  std::string detail;
  auto snap = drivers::IsamFileBlock::OpenSnapshot(fs, Base(), kLogSlotLength, LogKeyTable(),
                                                   request, nullptr, &result, &detail);
  EXPECT_EQ(snap, nullptr);
  EXPECT_EQ(result.error, drivers::kErrLogChanging);
  EXPECT_NE(detail.find("kept changing it"), std::string::npos) << detail;

  writer.Say('x');
  ASSERT_EQ(writer.Listen(), 'e');
  snap = drivers::IsamFileBlock::OpenSnapshot(fs, Base(), kLogSlotLength, LogKeyTable(), request,
                                              nullptr, &result, &detail);
  ASSERT_NE(snap, nullptr) << detail;
  EXPECT_EQ(snap->UsedRecs(), 1);
  writer.Say('x');
}

// No program holds the lock and the data file is flagged: the writer died part-way, and the
// reader says so instead of reading a log whose index may have lost keys.
TEST_F(LogSnapshot, ALogLeftFlaggedByACrashIsNotReadAsInUse) {
  Writer crash([&](Writer&) {
    LogStore log(fs, Base());
    if (Hold(log)) log.AddContact(MakeContact("4X1AB", "260114", "1300"), 0, 0, true, false);
    _exit(0);  // no close: the flag stays set, as after kill -9
  });
  crash.Wait();
  LogStore log(fs, Base());
  std::string detail;
  EXPECT_FALSE(log.OpenSnapshot(&detail));
  EXPECT_EQ(log.IsamError(), drivers::kErrOpenIndex);
  EXPECT_EQ(detail, "it was not closed cleanly");
}

// ---- The tools beside a logging writer ----

// Contact k of the writer below: FT8-era calls and dates beside 1990s ones.
std::string CallOf(int k) {
  return "W" + std::to_string(k) + "T";
}
ContactRecord ContactOf(int k) {
  return MakeContact(CallOf(k), k % 2 ? "981103" : "260114",
                     (k / 60 < 10 ? "0" : "") + std::to_string(k / 60 % 24) +
                         (k % 60 < 10 ? "0" : "") + std::to_string(k % 60));
}

// The log after the writer's step k: contacts max(1, k-4)..k, each but the newest with the QTH
// its successor's step gave it. As (call, QTH) pairs.
using LogState = std::set<std::pair<std::string, std::string>>;
LogState StateAfter(int k) {
  LogState s;
  for (int j = std::max(1, k - 4); j <= k; ++j)
    s.emplace(CallOf(j), j < k ? "U" + std::to_string(j + 1) : "SOMEWHERE");
  return s;
}
// Which step a state read is the state after (the newest call in it), or -1 when none fits.
int StepOf(const LogState& s) {
  int k = 0;
  for (const auto& [call, qth] : s) k = std::max(k, std::atoi(call.c_str() + 1));
  return StateAfter(k) == s ? k : -1;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

LogState FromList(const std::string& out) {
  LogState s;
  std::istringstream in(out);
  std::string row;
  while (std::getline(in, row))
    if (row.size() >= 74) s.emplace(Trim(row.substr(14, 11)), Trim(row.substr(63, 11)));
  return s;
}

// An ADIF field's value in text from at on, or "" when the record has none.
std::string AdifField(const std::string& text, size_t at, size_t end, const std::string& name) {
  size_t tag = text.find("<" + name + ":", at);
  if (tag == std::string::npos || tag > end) return "";
  size_t colon = tag + name.size() + 2, close = text.find('>', colon);
  size_t n = std::stoul(text.substr(colon, close - colon));
  return text.substr(close + 1, n);
}

LogState FromAdif(const std::string& out) {
  LogState s;
  size_t at = out.find("<EOH>");
  if (at == std::string::npos) at = out.find("<eoh>");
  while (at != std::string::npos) {
    size_t end = out.find("<EOR>", at);
    if (end == std::string::npos) end = out.find("<eor>", at);
    if (end == std::string::npos) break;
    s.emplace(AdifField(out, at, end, "CALL"), AdifField(out, at, end, "QTH"));
    at = end + 5;
  }
  return s;
}

// The case the snapshot is for: contacts are added (and edited, and deleted) by a writer holding
// the log, as the logger does, while marantix-log list, export and check read beside it. Every
// read is one whole state of the log, the writers that change it are refused with their
// message, and after the writer closes the log the tools agree with it.
TEST_F(LogSnapshot, ListExportAndCheckBesideALoggingWriter) {
  Writer writer([&](Writer& w) {
    LogStore log(fs, Base());
    if (!Hold(log)) return w.Tell('!');
    w.Tell('r');
    int k = 0;
    // Steps until the parent says stop: each one change (as an edit and its totals are one).
    std::map<int, ContactRecord> stored;
    while (!w.Asked()) {
      ++k;
      {
        LogStore::Change change(log);
        ContactRecord c = ContactOf(k);
        log.AddContact(c, 0, 0, true, false);
        stored[k] = c;
        if (k > 1) {
          ContactRecord changed = stored[k - 1];
          changed.SetPaddedQth("U" + std::to_string(k));
          log.UpdateContact(changed, stored[k - 1], RecnoOf(log, CallOf(k - 1)));
          stored[k - 1] = changed;
        }
        if (k > 5) {
          log.DeleteContact(stored[k - 5], RecnoOf(log, CallOf(k - 5)));
          stored.erase(k - 5);
        }
      }
      if (!log.Ok()) return w.Tell('!');
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the operator types on
    }
    log.CloseLogStore();
    w.TellNumber(k);
  });
  ASSERT_EQ(writer.Listen(), 'r');
  const std::string d = "--dir " + dir.path;

  ToolRun rebuild = Tool(d + " rebuild");
  EXPECT_EQ(rebuild.status, 2);
  EXPECT_NE(rebuild.out.find("is in use by another Marantix program"), std::string::npos)
      << rebuild.out;
  std::string adi = dir.path + "one.adi";
  {
    std::unique_ptr<platform::File> f;
    ASSERT_TRUE(fs.Open(adi, platform::OpenMode::kCreateTruncate, &f).ok());
    std::string text =
        "<EOH>\n<CALL:4>K1AB<QSO_DATE:8>20260114<TIME_ON:4>1500<BAND:3>20M"
        "<MODE:2>CW<RST_SENT:3>599<RST_RCVD:3>599<TX_PWR:3>100<EOR>\n";
    ASSERT_TRUE(
        f->WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).ok());
  }
  ToolRun import = Tool(d + " import " + adi);
  EXPECT_EQ(import.status, 2);
  EXPECT_NE(import.out.find("is in use by another Marantix program"), std::string::npos)
      << import.out;

  std::set<int> steps;
  int lists = 0, exports = 0;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((lists < 10 || exports < 5 || steps.size() < 3) &&
         std::chrono::steady_clock::now() < give_up) {
    ToolRun list = Tool(d + " list");
    ASSERT_EQ(list.status, 0) << list.out;
    int step = StepOf(FromList(list.out));
    ASSERT_GE(step, 0) << "list read no whole state of the log:\n" << list.out;
    steps.insert(step);
    ++lists;
    if (lists % 2 == 0) {
      ToolRun exp = Tool(d + " export -");
      ASSERT_EQ(exp.status, 0) << exp.out;
      step = StepOf(FromAdif(exp.out));
      ASSERT_GE(step, 0) << "export read no whole state of the log:\n" << exp.out;
      steps.insert(step);
      ++exports;
      ToolRun check = Tool(d + " check");
      EXPECT_EQ(check.status, 0) << check.out;
    }
  }
  EXPECT_GE(steps.size(), 3u) << "the reads did not see the writer at work";

  writer.Say('s');
  int last = writer.ListenNumber();
  writer.Wait();
  ASSERT_GT(last, 0);
  ToolRun list = Tool(d + " list");
  EXPECT_EQ(FromList(list.out), StateAfter(last)) << list.out;
  ToolRun exp = Tool(d + " export -");
  EXPECT_EQ(FromAdif(exp.out), StateAfter(last)) << exp.out;
  ToolRun check = Tool(d + " check");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out.find("in use"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace mx
