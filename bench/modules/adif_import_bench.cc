// ADIF import of 100 000 contacts in the shape WSJT-X writes them, into an empty log (mapped,
// matched against the log, one batch, one durable commit at the end) against the same contacts
// added one durable AddContact at a time. The one-at-a-time side
// adds the first MX_BENCH_SINGLE contacts (default 2 000) of the same file, as its time per
// contact does not depend on the log's size at these sizes; the ratio printed at the end is of
// the times per contact. Files go to MX_BENCH_DIR (default /tmp).
//
//   bench_modules --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
std::string WsjtxRecord(int i) {
  char call[16], date[16], time[16], freq[16], rst[8];
  std::snprintf(call, sizeof call, "K%dAB%c%d", i % 10, 'A' + i / 10 % 26, i / 260);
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

const std::string& AdifText() {
  static const std::string text = [] {
    std::string t = "WSJT-X ADIF Export<eoh>\n";
    for (int i = 0; i < kContacts; ++i) t += WsjtxRecord(i);
    return t;
  }();
  return text;
}

double g_batch_per_contact = 0, g_single_per_contact = 0;

void BM_AdifImportBatch(benchmark::State& state) {
  platform::PosixFileSystem fs;
  const std::string& text = AdifText();
  for (auto _ : state) {
    state.PauseTiming();
    std::string base = FreshBase("adif_batch");
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    ImportOutcome r = ImportAdif(fs, base, text, {}, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    if (!r.status.ok() || r.stored != kContacts || !r.rejected.empty())
      state.SkipWithError("import failed");
    g_batch_per_contact = std::chrono::duration<double>(t1 - t0).count() / kContacts;
  }
  state.counters["contacts"] = kContacts;
  state.counters["us_per_contact"] = g_batch_per_contact * 1e6;
}
BENCHMARK(BM_AdifImportBatch)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AdifImportOneDurableAddEach(benchmark::State& state) {
  platform::PosixFileSystem fs;
  const char* env = std::getenv("MX_BENCH_SINGLE");
  const int n = env ? std::atoi(env) : 2000;
  AdifFile file;
  if (!ParseAdif(AdifText(), &file).ok()) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    std::string base = FreshBase("adif_single");
    LogStore log(fs, base);
    if (!log.Open()) std::abort();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    // The same reading and checking per record as the import, then one durable add each.
    for (int i = 0; i < n; ++i) {
      AdifContact c;
      std::string why;
      if (!ContactFromAdif(file.records[i], {}, &c, &why) ||
          !log.AddContact(c.contact, 2, 0, true, false))
        state.SkipWithError("add failed");
    }
    log.FlushLog();
    auto t1 = std::chrono::steady_clock::now();
    g_single_per_contact = std::chrono::duration<double>(t1 - t0).count() / n;
  }
  state.counters["contacts"] = n;
  state.counters["us_per_contact"] = g_single_per_contact * 1e6;
}
BENCHMARK(BM_AdifImportOneDurableAddEach)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mx

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (mx::g_batch_per_contact > 0 && mx::g_single_per_contact > 0)
    std::printf("batch import is %.1f x faster per contact than one durable AddContact each\n",
                mx::g_single_per_contact / mx::g_batch_per_contact);
  return 0;
}
