// ADIF import of 100 000 contacts in the shape WSJT-X writes them, into an empty log (mapped,
// matched against the log, one all-or-nothing batch, one durable commit at the end), against
// the same contacts added one durable AddContact at a time (BM_AdifImportAgainstDurableAdds)
// and against the same rows inserted into SQLite (same three indexes, WAL, synchronous=FULL) in
// one transaction after the same reading and checking of the ADIF text
// (BM_AdifImportAgainstSqlite); each pair is interleaved round by round and compared by its
// medians. The one-at-a-time side adds the first MX_BENCH_SINGLE contacts (default 2 000) of
// the same file, as its time per contact does not depend on the log's size at these sizes.
// BM_AdifImportRepeatedCalls imports a file of few stations worked again and again. Files go
// to MX_BENCH_DIR (default /tmp).
//
//   bench_modules --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/adif_transfer.h"
#include "modules/contact_adif.h"
#include "platform/file_system.h"

namespace mx {
namespace {

constexpr int kContacts = 100000;

std::string FreshBase(const std::string& name) {
  const char* root = std::getenv("MX_BENCH_DIR");
  std::string dir = std::string(root ? root : "/tmp") + "/mx_bench_" + name + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::PosixFileSystem fs;
  LogStore log(fs, dir + "MARANTIX");
  if (!log.Create()) std::abort();
  return dir + "MARANTIX";
}

// One contact as WSJT-X writes it to wsjtx_log.adi: lower-case names, a line a record, FT8 or
// FT4 with dB reports, the grid square, the station's own call and grid.
// With calls > 0 the file holds that many stations, each worked again and again, as an
// active operator's log does; otherwise nearly every call is new.
std::string WsjtxRecord(int i, int calls = 0) {
  char call[16], date[16], time[16], freq[16], rst[8];
  const int k = calls > 0 ? i % calls : i;
  std::snprintf(call, sizeof call, "K%dAB%c%d", k % 10, 'A' + k / 10 % 26, k / 260);
  std::snprintf(date, sizeof date, "20%02d%02d%02d", 18 + i / 33600 % 8, i / 2800 % 12 + 1,
                i / 100 % 28 + 1);
  std::snprintf(time, sizeof time, "%02d%02d%02d", i % 24, i * 7 % 60, i * 13 % 60);
  std::snprintf(freq, sizeof freq, "14.%06d", 74000 + i % 3000);
  std::snprintf(rst, sizeof rst, "%+03d", i % 30 - 20);
  auto f = [](const char* name, const std::string& v) {
    return "<" + std::string(name) + ":" + std::to_string(v.size()) + ">" + v + " ";
  };
  std::string mode = i % 5 == 0 ? f("mode", "MFSK") + f("submode", "FT4") : f("mode", "FT8");
  return f("call", call) + f("gridsquare", "FN42") + mode + f("rst_sent", rst) +
         f("rst_rcvd", rst) + f("qso_date", date) + f("time_on", time) + f("qso_date_off", date) +
         f("time_off", time) + f("band", "20m") + f("freq", freq) + f("station_callsign", "K1ABC") +
         f("my_gridsquare", "FN31") + f("tx_pwr", "50") + "<eor>\n";
}

std::string AdifTextOf(int calls) {
  std::string t = "WSJT-X ADIF Export<eoh>\n";
  for (int i = 0; i < kContacts; ++i) t += WsjtxRecord(i, calls);
  return t;
}

const std::string& AdifText() {
  static const std::string text = AdifTextOf(0);
  return text;
}

double g_batch_per_contact = 0, g_single_per_contact = 0;

// Imports text into a fresh log of its own once per iteration; shows the time per contact.
void TimedImportPerContact(benchmark::State& state, const std::string& text, const char* name,
                           bool all_new) {
  platform::PosixFileSystem fs;
  double per_contact = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string base = FreshBase(name);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    ImportOutcome r = ImportAdif(fs, base, text, {}, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    const int taken = all_new ? r.stored : r.stored + r.already;
    if (!r.status.ok() || taken != kContacts || !r.rejected.empty())
      state.SkipWithError("import failed");
    per_contact = std::chrono::duration<double>(t1 - t0).count() / kContacts;
  }
  state.counters["us_per_contact"] = per_contact * 1e6;
}

void BM_AdifImportBatch(benchmark::State& state) {
  TimedImportPerContact(state, AdifText(), "adif_batch", true);
  state.counters["contacts"] = kContacts;
}
BENCHMARK(BM_AdifImportBatch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same import when 100 000 contacts are with only a few stations (argument: how many),
// each matched against that station's earlier contacts in the file and in the log.
void BM_AdifImportRepeatedCalls(benchmark::State& state) {
  TimedImportPerContact(state, AdifTextOf(static_cast<int>(state.range(0))), "adif_repeated",
                        false);
}
BENCHMARK(BM_AdifImportRepeatedCalls)
    ->Arg(500)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Seconds per contact of the first n records of file added into a fresh log one durable
// AddContact each, after the same reading and checking per record as the import.
double DurableAddsPerContact(const AdifFile& file, int n) {
  platform::PosixFileSystem fs;
  LogStore log(fs, FreshBase("adif_single"));
  if (!log.Open()) std::abort();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    AdifContact c;
    std::string why;
    if (!ContactFromAdif(file.records[i], {}, &c, &why) ||
        !log.AddContact(c.contact, 2, 0, true, false))
      std::abort();
  }
  log.FlushLog();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

int SingleAdds() {
  const char* env = std::getenv("MX_BENCH_SINGLE");
  return env ? std::atoi(env) : 2000;
}

// The batch import and the durable adds, one after the other in each round, so that both
// meet the same disk and load; the ratio is of the medians per contact.
void BM_AdifImportAgainstDurableAdds(benchmark::State& state) {
  platform::PosixFileSystem fs;
  AdifFile file;
  if (!ParseAdif(AdifText(), &file).ok()) std::abort();
  std::vector<double> batch, single;
  for (auto _ : state) {
    std::string base = FreshBase("adif_batch");
    auto t0 = std::chrono::steady_clock::now();
    ImportOutcome r = ImportAdif(fs, base, AdifText(), {}, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    if (!r.status.ok() || r.stored != kContacts) state.SkipWithError("import failed");
    batch.push_back(std::chrono::duration<double>(t1 - t0).count() / kContacts);
    single.push_back(DurableAddsPerContact(file, SingleAdds()));
  }
  std::sort(batch.begin(), batch.end());
  std::sort(single.begin(), single.end());
  g_batch_per_contact = batch[batch.size() / 2];
  g_single_per_contact = single[single.size() / 2];
  state.counters["batch_us"] = g_batch_per_contact * 1e6;
  state.counters["single_us"] = g_single_per_contact * 1e6;
  state.counters["ratio"] = g_single_per_contact / g_batch_per_contact;
}
BENCHMARK(BM_AdifImportAgainstDurableAdds)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same text read and checked as the import does, then one SQLite transaction.
double SqliteImportSeconds(const std::string& text) {
  const char* root = std::getenv("MX_BENCH_DIR");
  std::string dir = std::string(root ? root : "/tmp") + "/mx_bench_adif_sqlite/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  sqlite3* db = nullptr;
  sqlite3_open((dir + "log.sqlite").c_str(), &db);
  auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  exec("CREATE TABLE log(id INTEGER PRIMARY KEY, rec BLOB, k1 BLOB, k2 BLOB, k3 BLOB)");
  exec("CREATE INDEX i1 ON log(k1, id)");
  exec("CREATE INDEX i2 ON log(k2, id)");
  exec("CREATE INDEX i3 ON log(k3, id)");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO log(rec, k1, k2, k3) VALUES(?, ?, ?, ?)", -1, &insert,
                     nullptr);
  auto t0 = std::chrono::steady_clock::now();
  AdifFile file;
  if (!ParseAdif(text, &file).ok()) std::abort();
  exec("BEGIN");
  for (const AdifRecord& r : file.records) {
    AdifContact mapped;
    std::string why;
    if (!ContactFromAdif(r, {}, &mapped, &why)) std::abort();
    const ContactRecord& c = mapped.contact;
    std::string k1 = BuildKey(c, 1), k2 = BuildKey(c, 2), k3 = BuildKey(c, 3);
    sqlite3_bind_blob(insert, 1, c.bytes.data(), kContactSize, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, k1.data(), static_cast<int>(k1.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 3, k2.data(), static_cast<int>(k2.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 4, k3.data(), static_cast<int>(k3.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  exec("COMMIT");
  auto t1 = std::chrono::steady_clock::now();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return std::chrono::duration<double>(t1 - t0).count();
}

double g_import_to_sqlite = 0;

void BM_AdifImportAgainstSqlite(benchmark::State& state) {
  platform::PosixFileSystem fs;
  const std::string& text = AdifText();
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    state.PauseTiming();
    std::string base = FreshBase("adif_batch");
    auto t0 = std::chrono::steady_clock::now();
    ImportOutcome r = ImportAdif(fs, base, text, {}, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    if (!r.status.ok() || r.stored != kContacts) state.SkipWithError("import failed");
    ours.push_back(std::chrono::duration<double>(t1 - t0).count());
    theirs.push_back(SqliteImportSeconds(text));
    state.ResumeTiming();
  }
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  double median_ours = ours[ours.size() / 2], median_theirs = theirs[theirs.size() / 2];
  g_import_to_sqlite = median_ours / median_theirs;
  state.counters["import_ms"] = median_ours * 1e3;
  state.counters["sqlite_ms"] = median_theirs * 1e3;
  state.counters["ratio"] = g_import_to_sqlite;
}
BENCHMARK(BM_AdifImportAgainstSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace mx

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (mx::g_batch_per_contact > 0 && mx::g_single_per_contact > 0)
    std::printf(
        "batch import is %.1f x faster per contact than one durable AddContact each (medians, "
        "interleaved)\n",
        mx::g_single_per_contact / mx::g_batch_per_contact);
  if (mx::g_import_to_sqlite > 0)
    std::printf(
        "import takes %.2f x the time of the same rows into SQLite (medians, interleaved)\n",
        mx::g_import_to_sqlite);
  return 0;
}
