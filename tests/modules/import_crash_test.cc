// An import is all or nothing. The crash test kills a real `marantix-log import` with SIGKILL at
// random moments and checks that the log shows the whole file or nothing of it: the contacts
// (listed in key order), the counters
// (`totals`) and the index (`check`), each matching the same side. MX_CRASH_KILLS sets the
// number of kills (default 10), MX_CRASH_SEED the seed (printed, for a rerun).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "isam/isam_errors.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "modules/adif_transfer.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

namespace fs = std::filesystem;

const std::string kBin = std::string(MX_BINARY_DIR) + "/bin/";

// Runs a tool with its output captured (stderr included); returns it, or "exit N: output".
std::string RunTool(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = p ? pclose(p) : -1;
  int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return code == 0 ? out : "exit " + std::to_string(code) + ": " + out;
}

std::string Field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Today's mix: this century beside the 1990s, UTF-8 names, FT8 beside CW and SSB; every tenth
// record (an FT8 one) has a time no clock shows, 24:60, so it is refused, and the rest still go
// in as one.
void WriteAdif(const std::string& path, int n, int first) {
  std::ofstream out(path);
  out << "made for a crash test\n<ADIF_VER:5>3.1.4<EOH>\n";
  const char* calls[] = {"W1AW", "DL1XY", "JA1ZZ", "VK2ABC", "G4AAA", "K9AA/P"};
  const char* names[] = {"Jürgen", "José", "Søren", "Anne"};
  for (int i = 0; i < n; ++i) {
    int k = first + i;
    bool ft8 = k % 10 == 0, ssb = k % 3 == 0;
    char date[9];
    std::snprintf(date, sizeof date, "%04d%02d%02d", k % 2 ? 2024 - k % 5 : 1994 + k % 6,
                  k % 12 + 1, k % 28 + 1);
    char time[5];
    std::snprintf(time, sizeof time, "%02d%02d", (k / 60) % 24, k % 60);
    out << Field("CALL", calls[k % 6]) << Field("QSO_DATE", date)
        << Field("TIME_ON", ft8 ? "2460" : time) << Field("BAND", ft8 ? "20m" : "40m")
        << Field("FREQ", ft8 ? "14.074" : "7.025")
        << Field("MODE", ft8   ? "FT8"
                         : ssb ? "SSB"
                               : "CW")
        << Field("RST_SENT", ft8   ? "-10"
                             : ssb ? "59"
                                   : "599")
        << Field("RST_RCVD", ft8   ? "+02"
                             : ssb ? "57"
                                   : "579")
        << Field("TX_PWR", "100") << Field("NAME", names[k % 4])
        << Field("QSL_RCVD", k % 7 ? "N" : "Y") << "<EOR>\n";
  }
}

struct Snapshot {
  std::string list, totals;
};

// What the log shows to the tools; the first of them finishes or undoes a batch a kill left
// and rebuilds the index, as the logger's start does, so no command needs a step first.
Snapshot Look(const std::string& station) {
  const std::string tool = kBin + "marantix-log --dir " + station + " ";
  std::string list = RunTool(tool + "list");
  EXPECT_EQ(list.find("exit"), std::string::npos) << list;
  std::string check = RunTool(tool + "check");
  EXPECT_NE(check.find("\nconsistent"), std::string::npos) << check;
  return {list, RunTool(tool + "totals")};
}

TEST(ImportCrash, AKilledImportLeavesTheWholeFileOrNothingOfIt) {
  const char* kills_env = std::getenv("MX_CRASH_KILLS");
  const char* seed_env = std::getenv("MX_CRASH_SEED");
  const int kills = kills_env ? std::atoi(kills_env) : 10;
  const uint32_t seed = seed_env ? static_cast<uint32_t>(std::strtoul(seed_env, nullptr, 10))
                                 : std::random_device{}();
  std::cout << "import crash test: " << kills << " kills, seed " << seed << " (MX_CRASH_SEED)\n";
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  testing::TempDir dir;
  const std::string base = dir.File("base");
  ASSERT_EQ(RunTool(kBin + "marantix-setup --station " + base + " --locator FN31pr").find("exit"),
            std::string::npos);
  WriteAdif(dir.File("first.adi"), 300, 0);
  WriteAdif(dir.File("batch.adi"), 6000, 300);
  ASSERT_NE(RunTool(kBin + "marantix-log --dir " + base + " import " + dir.File("first.adi"))
                .find("270 contacts stored, 30 records refused\n"),
            std::string::npos);
  auto copy_of = [&](const std::string& name) {
    fs::remove_all(dir.File(name));
    fs::copy(base, dir.File(name), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return dir.File(name);
  };
  const std::string import = kBin + "marantix-log";
  const Snapshot before = Look(base);
  const std::string done = copy_of("done");
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_NE(RunTool(import + " --dir " + done + " import " + dir.File("batch.adi"))
                .find("5221 contacts stored, 600 records refused\n"),
            std::string::npos);
  const auto took =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  const Snapshot after = Look(done);
  ASSERT_NE(before.list, after.list);
  ASSERT_NE(before.totals, after.totals);

  int whole = 0, none = 0;
  for (int round = 0; round < kills; ++round) {
    const std::string station = copy_of("work");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(import.c_str(), import.c_str(), "--dir", station.c_str(), "import",
            dir.File("batch.adi").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Anywhere in the run, from the first read of the file to the last flush.
    std::this_thread::sleep_for(took * (rng() % 1000) / 900);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const Snapshot now = Look(station);
    SCOPED_TRACE("round " + std::to_string(round));
    if (now.list == after.list) {
      EXPECT_EQ(now.totals, after.totals) << "the contacts are there but not their counts";
      ++whole;
    } else {
      EXPECT_EQ(now.list, before.list) << "part of the batch is in the log";
      EXPECT_EQ(now.totals, before.totals) << "counts without their contacts";
      ++none;
    }
    // Run again, the import ends with the whole file in the log once.
    RunTool(import + " --dir " + station + " import " + dir.File("batch.adi"));
    const Snapshot again = Look(station);
    EXPECT_EQ(again.list, after.list) << "the import run again does not give the whole file once";
    EXPECT_EQ(again.totals, after.totals);
  }
  std::cout << "killed " << kills << " imports: " << whole << " whole, " << none << " none\n";
}

// Opens the log as start-up does: a flagged one is rebuilt first.
bool OpenForUse(LogStore& log) {
  return log.Open() ||
         (log.IsamError() == drivers::kErrOpenIndex && log.Rebuild({}, nullptr) && log.Open());
}

// A write, sync or truncate failing at each point of an import in turn (a full disk from
// there on, or one I/O error that passes): the log then holds the whole batch or nothing of
// it, and checks consistent. Until the log is next opened for use, the check names a batch
// left part-way by its journal and says which of the two that open makes of it.
TEST(ImportFailure, AFailureAnywhereLeavesTheWholeBatchOrNothingOfIt) {
  testing::TempDir dir;
  platform::PosixFileSystem posix;
  WriteAdif(dir.File("first.adi"), 40, 0);
  WriteAdif(dir.File("batch.adi"), 300, 40);
  auto text_of = [&](const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(posix.ReadAll(path, &b).ok());
    return std::string(b.begin(), b.end());
  };
  const std::string first = text_of(dir.File("first.adi")), batch = text_of(dir.File("batch.adi"));
  fs::create_directories(dir.File("seed"));
  {
    LogStore made(posix, dir.File("seed/MARANTIX"));
    ASSERT_TRUE(made.Create());
  }
  ASSERT_EQ(ImportAdif(posix, dir.File("seed/MARANTIX"), first, {}, nullptr).stored, 36);
  auto fresh = [&] {
    fs::remove_all(dir.File("work"));
    fs::copy(dir.File("seed"), dir.File("work"), fs::copy_options::recursive);
    return dir.File("work/MARANTIX");
  };
  platform::FaultyFileSystem probe(posix);
  ASSERT_EQ(ImportAdif(probe, fresh(), batch, {}, nullptr).stored, 270);
  const int64_t calls = probe.Calls();
  ASSERT_GT(calls, 4);
  int left_committed = 0, left_begun = 0;
  for (int64_t run = 0; run < 2 * calls; ++run) {
    const bool sticky = run < calls;
    const int64_t n = run % calls + 1;
    SCOPED_TRACE((sticky ? "failing from call " : "failing at call ") + std::to_string(n) + " of " +
                 std::to_string(calls));
    const std::string base = fresh();
    platform::FaultyFileSystem faulty(posix);
    faulty.FailAt(n, sticky ? ENOSPC : EIO, sticky);
    ImportOutcome r = ImportAdif(faulty, base, batch, {}, nullptr);
    EXPECT_FALSE(r.status.ok());
    EXPECT_TRUE(r.stored == 0 || r.stored == 270) << r.stored;
    const bool committed = fs::exists(base + ".JNL"), begun = fs::exists(base + ".JNL.OLD");
    if (committed || begun) {
      LogCheckReport left = CheckLog(posix, base);
      EXPECT_FALSE(left.consistent);
      ASSERT_FALSE(left.faults.empty());
      EXPECT_NE(
          left.faults[0].find(committed ? "stopped after its commit" : "stopped before its commit"),
          std::string::npos)
          << left.faults[0];
      EXPECT_EQ(r.stored, committed ? 270 : 0);
      ++(committed ? left_committed : left_begun);
    }
    LogStore log(posix, base);
    ASSERT_TRUE(OpenForUse(log)) << log.FailureText();
    EXPECT_EQ(log.ContactCount(), 36 + r.stored);
    log.CloseLogStore();
    LogCheckReport check = CheckLog(posix, base);
    EXPECT_TRUE(check.consistent) << (check.faults.empty() ? "" : check.faults[0]);
  }
  EXPECT_GT(left_committed, 0);  // both kinds of state were reached
  EXPECT_GT(left_begun, 0);
}

}  // namespace
}  // namespace mx
