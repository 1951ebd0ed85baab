// Kills a child process running the real store code (a long random mix of adds, updates and
// deletes) with SIGKILL at random moments, reopens the log and checks that every operation the
// child had acknowledged is there, the one in flight is wholly there or wholly absent, and the
// log checks consistent. MX_CRASH_KILLS sets the number of kills (default 10), MX_CRASH_SEED
// the seed (printed, for a rerun).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {

using testing::MakeContact;

// Opens the log the way start-up does: create when missing, rebuild when it was not closed.
bool OpenForUse(LogStore& log) {
  if (log.Open()) return true;
  if (log.IsamError() == drivers::kErrDataMissing) return log.Create();
  return log.Rebuild(nullptr, nullptr) && log.Open();
}

std::map<int, std::pair<int32_t, std::string>> Scan(LogStore& log) {  // id -> recno, name
  std::map<int, std::pair<int32_t, std::string>> out;
  for (int32_t r = 1; r < log.SlotCount(); ++r) {
    ContactRecord c;
    if (log.ReadContact(r, &c) && c.DeleteMark() == 0)
      out[std::stoi(c.Remarks().substr(2))] = {r, c.Name()};
  }
  return out;
}

void Say(int fd, const std::string& line) {
  std::string l = line + "\n";
  if (write(fd, l.data(), l.size()) < 0) _exit(3);
}

// The child: never returns. Reports "P op id name" before and "K" after each acknowledged op.
[[noreturn]] void Child(const std::string& base, uint32_t seed, int first_id, int fd) {
  platform::PosixFileSystem fs;
  LogStore log(fs, base);
  std::string message;
  if (!log.Lock(&message) || !OpenForUse(log)) _exit(2);
  auto live = Scan(log);
  std::mt19937 rng(seed);
  const char* calls[] = {"W1ABC", "DL1XY", "VE3/W1ABC", "JA1ZZ", "G4AAA"};
  for (int id = first_id, version = first_id;; ++version) {
    int what = static_cast<int>(rng() % 10);
    if (live.empty() || what < 5) {
      ContactRecord c =
          MakeContact(calls[rng() % 5], "93" + std::to_string(1000 + rng() % 1200).substr(1) + "1",
                      std::to_string(1000 + rng() % 1000).substr(1) + "0",
                      static_cast<int>(rng() % 5) + 1, "V" + std::to_string(version));
      c.SetPaddedRemarks("ID" + std::to_string(id));
      int32_t r = log.FileBlock()->NextRecordNumber();
      Say(fd, "P A " + std::to_string(id) + " " + c.Name());
      if (!log.AddContact(c, 0, 0, true, false)) _exit(4);
      live[id++] = {r, c.Name()};
    } else {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      ContactRecord old;
      if (!log.ReadContact(it->second.first, &old)) _exit(5);
      if (what < 8) {
        ContactRecord n = old;
        n.SetPaddedName("V" + std::to_string(version));
        if (rng() % 2) n.SetPaddedCall(calls[rng() % 5]);
        Say(fd, "P U " + std::to_string(it->first) + " " + n.Name());
        if (!log.UpdateContact(n, old, it->second.first)) _exit(6);
        it->second.second = n.Name();
      } else {
        Say(fd, "P D " + std::to_string(it->first) + " -");
        if (!log.DeleteContact(old, it->second.first)) _exit(7);
        live.erase(it);
      }
    }
    Say(fd, "K");
  }
}

struct Event {
  char op;
  int id;
  std::string name;
  bool acked = false;
};

std::vector<Event> Parse(const std::string& text) {
  std::vector<Event> ev;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "K") {
      if (!ev.empty()) ev.back().acked = true;
      continue;
    }
    if (line.size() < 4 || line[0] != 'P' || in.eof()) continue;  // a torn last line
    Event e;
    std::istringstream l(line.substr(2));
    l >> e.op >> e.id;
    std::getline(l, e.name);
    if (!e.name.empty() && e.name[0] == ' ') e.name.erase(0, 1);
    ev.push_back(e);
  }
  return ev;
}

TEST(CrashTest, AcknowledgedOperationsSurviveKill9) {
  const char* kills_env = std::getenv("MX_CRASH_KILLS");
  const char* seed_env = std::getenv("MX_CRASH_SEED");
  int kills = kills_env ? std::atoi(kills_env) : 10;
  uint32_t seed = seed_env ? static_cast<uint32_t>(std::strtoul(seed_env, nullptr, 10))
                           : std::random_device{}();
  std::cout << "crash test: " << kills << " kills, seed " << seed << " (MX_CRASH_SEED)\n";
  SCOPED_TRACE("seed " + std::to_string(seed));
  testing::TempDir dir;
  std::string base = dir.path + "MARANTIX";
  std::mt19937 rng(seed);
  std::map<int, std::string> model;  // id -> name, the contacts that must be there
  size_t acked_total = 0;
  for (int round = 0; round < kills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Child(base, rng(), (round + 1) * 1000000, fds[1]);
    }
    close(fds[1]);
    // Let it run 5..80 ms (reading its reports meanwhile), then kill it.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5 + rng() % 76);
    std::string text;
    char buf[4096];
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      until - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0) break;
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, left) > 0) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    std::vector<Event> events = Parse(text);
    const Event* in_flight = nullptr;
    for (const Event& e : events) {
      if (!e.acked) {
        in_flight = &e;
        break;
      }
      ++acked_total;
      if (e.op == 'D')
        model.erase(e.id);
      else
        model[e.id] = e.name;
    }
    platform::PosixFileSystem fs;
    {
      LogStore log(fs, base);
      if (!fs.Exists(dir.path + "MARANTIX.DAT") && !fs.Exists(dir.path + "MARANTIX.SAV")) {
        ASSERT_TRUE(model.empty());
        continue;
      }
      ASSERT_TRUE(OpenForUse(log)) << "round " << round << ": " << log.IsamError();
      std::map<int, std::string> found;
      for (auto& [id, rn] : Scan(log)) found[id] = rn.second;
      std::map<int, std::string> expect = model;
      if (in_flight) {
        // Wholly done or wholly not: take whichever the log shows, after checking it is one.
        int id = in_flight->id;
        bool there = found.count(id) > 0;
        if (in_flight->op == 'A' && there) {
          EXPECT_EQ(found[id], in_flight->name);
          expect[id] = in_flight->name;
        } else if (in_flight->op == 'U' && there && found[id] == in_flight->name) {
          expect[id] = in_flight->name;
        } else if (in_flight->op == 'D' && !there) {
          expect.erase(id);
        }
      }
      EXPECT_EQ(found, expect) << "round " << round;
      model = found;
      log.CloseLogStore();
    }
    LogCheckReport report = CheckLog(fs, base);
    EXPECT_TRUE(report.consistent)
        << "round " << round << ": " << (report.faults.empty() ? "" : report.faults[0]);
    if (::testing::Test::HasFailure()) break;
  }
  std::cout << "crash test: " << acked_total << " acknowledged operations checked\n";
}

}  // namespace
}  // namespace mx
