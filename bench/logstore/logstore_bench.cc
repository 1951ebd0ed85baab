// The log store against SQLite 3 (the same 256-byte record as a row with the same three
// indexes, WAL, synchronous=FULL, one transaction per add) and against the floor of one durable
// write (a 256-byte pwrite appending to a file, plus fdatasync, on the same file system), at 1 000
// and 100 000 contacts, and 1 000 000 when MX_BENCH_LARGE=1. Files go to MX_BENCH_DIR (default
// /tmp).
//
//   bench_logstore --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "base/bytes.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "support/synthetic_log.h"

namespace mx {
namespace {

const char* BenchRoot() {
  const char* d = std::getenv("MX_BENCH_DIR");
  return d ? d : "/tmp";
}

std::string FreshDir(const std::string& name) {
  std::string dir = std::string(BenchRoot()) + "/mx_bench_" + name + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Contact i of a log of n: about ten contacts per call, spread over the years.
ContactRecord Contact(int64_t i, int64_t n) {
  return bench::SyntheticContact(i, n);
}

// The calls of 4096 contacts picked at random, trimmed as typed: looked up in turn by the
// listing benchmarks, made before the timing starts.
std::vector<std::string> CallsToList(int64_t n) {
  std::mt19937 rng(1);
  std::vector<std::string> calls;
  for (int i = 0; i < 4096; ++i) {
    std::string call = Contact(static_cast<int64_t>(rng() % n), n).Call();
    calls.push_back(call.substr(0, call.find_last_not_of(' ') + 1));
  }
  return calls;
}

std::unique_ptr<LogStore> MakeLog(platform::FileSystem& fs, const std::string& dir, int64_t n) {
  return bench::MakeSyntheticLog(fs, dir, n);
}

// SQLite with the same rows and indexes.
struct Sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* list = nullptr;
  ~Sqlite() {
    sqlite3_finalize(insert);
    sqlite3_finalize(list);
    sqlite3_close(db);
  }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  void Insert(const ContactRecord& c) {
    std::string k1 = BuildKey(c, 1), k2 = BuildKey(c, 2), k3 = BuildKey(c, 3);
    sqlite3_bind_blob(insert, 1, c.bytes.data(), kContactSize, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, k1.data(), static_cast<int>(k1.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, k2.data(), static_cast<int>(k2.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, k3.data(), static_cast<int>(k3.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
};

std::unique_ptr<Sqlite> MakeSqlite(const std::string& dir, int64_t n) {
  auto s = std::make_unique<Sqlite>();
  sqlite3_open((dir + "log.sqlite").c_str(), &s->db);
  s->Exec("PRAGMA journal_mode=WAL");
  s->Exec("PRAGMA synchronous=FULL");
  s->Exec("CREATE TABLE log(id INTEGER PRIMARY KEY, rec BLOB, k1 BLOB, k2 BLOB, k3 BLOB)");
  s->Exec("CREATE INDEX i1 ON log(k1, id)");
  s->Exec("CREATE INDEX i2 ON log(k2, id)");
  s->Exec("CREATE INDEX i3 ON log(k3, id)");
  sqlite3_prepare_v2(s->db, "INSERT INTO log(rec, k1, k2, k3) VALUES(?, ?, ?, ?)", -1, &s->insert,
                     nullptr);
  sqlite3_prepare_v2(s->db,
                     "SELECT id, rec FROM log WHERE k1 >= ? AND k1 <= ? ORDER BY k1, id LIMIT 8",
                     -1, &s->list, nullptr);
  s->Exec("BEGIN");
  for (int64_t i = 0; i < n; ++i) s->Insert(Contact(i, n));
  s->Exec("COMMIT");
  s->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return s;
}

// Prepared stores, kept across the benchmarks of one size.
platform::PosixFileSystem g_fs;
std::map<int64_t, std::unique_ptr<LogStore>> g_logs;
std::map<int64_t, std::unique_ptr<Sqlite>> g_sqlite;

LogStore* LogOf(int64_t n) {
  auto& l = g_logs[n];
  if (!l) l = MakeLog(g_fs, FreshDir("log" + std::to_string(n)), n);
  return l.get();
}
Sqlite* SqliteOf(int64_t n) {
  auto& s = g_sqlite[n];
  if (!s) s = MakeSqlite(FreshDir("sqlite" + std::to_string(n)), n);
  return s.get();
}

void BM_DurableWriteFloor(benchmark::State& state) {
  std::string path = FreshDir("floor") + "floor.dat";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  uint8_t slot[256] = {1};
  off_t at = 0;
  for (auto _ : state) {
    if (pwrite(fd, slot, sizeof slot, at) != sizeof slot || fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    at += sizeof slot;
  }
  close(fd);
}

// The same durable write over one place of the file (no growth of the file to record): the
// floor for an overwrite, as a reused slot or SQLite's recycled WAL pages get.
void BM_DurableOverwriteFloor(benchmark::State& state) {
  std::string path = FreshDir("floor2") + "floor.dat";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  uint8_t slot[256] = {1};
  if (pwrite(fd, slot, sizeof slot, 0) != sizeof slot || fsync(fd) != 0)
    state.SkipWithError("setup");
  for (auto _ : state) {
    slot[1]++;
    if (pwrite(fd, slot, sizeof slot, 0) != sizeof slot || fdatasync(fd) != 0)
      state.SkipWithError("write failed");
  }
  close(fd);
}

void BM_AddContact(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  if (!log) return state.SkipWithError("log not made");
  int64_t i = n;
  for (auto _ : state)
    if (!log->AddContact(Contact(i++, n), 0, 0, true, false)) state.SkipWithError("add failed");
  log->FlushLog();
}

// The three durable writes taken in turn within each iteration, so a change of load on the
// machine falls on all of them alike; the counters are the mean microseconds of each and the
// ratios the targets speak of.
void BM_AddSideBySide(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  Sqlite* s = SqliteOf(n);
  if (!log) return state.SkipWithError("log not made");
  std::string path = FreshDir("floor3") + "floor.dat";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  uint8_t slot[256] = {1};
  off_t at = 0;
  double floor_us = 0, store_us = 0, sqlite_us = 0;
  int64_t i = n + 10000000;
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (pwrite(fd, slot, sizeof slot, at) != sizeof slot || fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    at += sizeof slot;
    auto t1 = Clock::now();
    if (!log->AddContact(Contact(i, n), 0, 0, true, false)) state.SkipWithError("add failed");
    auto t2 = Clock::now();
    s->Insert(Contact(i++, n));
    auto t3 = Clock::now();
    floor_us += us(t0, t1);
    store_us += us(t1, t2);
    sqlite_us += us(t2, t3);
  }
  close(fd);
  double k = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor_us / k;
  state.counters["store_us"] = store_us / k;
  state.counters["sqlite_us"] = sqlite_us / k;
  state.counters["store/floor"] = store_us / floor_us;
  state.counters["store/sqlite"] = store_us / sqlite_us;
  log->FlushLog();
}

void BM_SqliteAdd(benchmark::State& state) {
  int64_t n = state.range(0);
  Sqlite* s = SqliteOf(n);
  int64_t i = n;
  for (auto _ : state) s->Insert(Contact(i++, n));  // one implicit transaction per insert
}

void BM_ListPrevious8(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  if (!log) return state.SkipWithError("log not made");
  std::vector<std::string> calls = CallsToList(n), highs;
  for (const std::string& c : calls) highs.push_back(c + '\xFF');
  std::vector<std::pair<int32_t, ContactRecord>> rows;
  int64_t listed = 0;
  size_t at = 0;
  for (auto _ : state) {
    size_t i = at++ % calls.size();
    log->ListContacts(1, calls[i], highs[i], 8, &rows);
    listed += static_cast<int64_t>(rows.size());
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(listed) / state.iterations());
}

void BM_SqliteListPrevious8(benchmark::State& state) {
  int64_t n = state.range(0);
  Sqlite* s = SqliteOf(n);
  std::vector<std::string> calls = CallsToList(n), highs;
  for (const std::string& c : calls) highs.push_back(c + '\xFF');
  int64_t listed = 0;
  size_t at = 0;
  for (auto _ : state) {
    size_t i = at++ % calls.size();
    const std::string &low = calls[i], &high = highs[i];
    sqlite3_bind_blob(s->list, 1, low.data(), static_cast<int>(low.size()), SQLITE_STATIC);
    sqlite3_bind_blob(s->list, 2, high.data(), static_cast<int>(high.size()), SQLITE_STATIC);
    while (sqlite3_step(s->list) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(s->list, 1));
      ++listed;
    }
    sqlite3_reset(s->list);
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(listed) / state.iterations());
}

void BM_RebuildLog(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  if (!log) return state.SkipWithError("log not made");
  for (auto _ : state)
    if (!log->Rebuild(nullptr, nullptr) || !log->Open()) state.SkipWithError("rebuild failed");
}

// Copying the data file once (read and write in 1 MiB pieces, then made durable).
void BM_CopyDataFile(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  if (!log) return state.SkipWithError("log not made");
  log->FlushLog();
  std::string from = log->DataPath(), to = from + ".copy";
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    int in = open(from.c_str(), O_RDONLY),
        out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t got;
    while ((got = read(in, buf.data(), buf.size())) > 0)
      if (write(out, buf.data(), static_cast<size_t>(got)) != got) state.SkipWithError("copy");
    fdatasync(out);
    close(in);
    close(out);
  }
  std::filesystem::remove(to);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000);
  const char* large = std::getenv("MX_BENCH_LARGE");
  if (large && std::strcmp(large, "1") == 0) b->Arg(1000000);
}

BENCHMARK(BM_DurableWriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableOverwriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddContact)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteAdd)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddSideBySide)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_ListPrevious8)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteListPrevious8)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildLog)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyDataFile)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mx

BENCHMARK_MAIN();
