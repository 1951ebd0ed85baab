// ADIF import of 100 000 contacts into an empty log (one batch, one durable commit at the end)
// against the same contacts added one durable AddContact at a time. The one-at-a-time side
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

ContactRecord Contact(int i) {
  ContactRecord c;
  char text[32];
  std::snprintf(text, sizeof text, "K%dAB%c", i % 10, 'A' + i / 10 % 26);
  c.SetPaddedCall(std::string(text) + std::to_string(i / 260));
  std::snprintf(text, sizeof text, "%02d%02d%02d", 70 + i / 3360 % 30, i / 280 % 12 + 1,
                i % 28 + 1);
  c.SetPaddedDate(text);
  std::snprintf(text, sizeof text, "%02d%02d", i % 24, i * 7 % 60);
  c.SetPaddedTime(text);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("579");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName("OPERATOR");
  c.SetPaddedQth("SOMEWHERE");
  c.SetPaddedQslSent("N");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(5);
  c.SetCountry(2);
  return c;
}

const std::string& AdifText() {
  static const std::string text = [] {
    std::string t = AdifHeaderText();
    for (int i = 0; i < kContacts; ++i) t += AdifRecordText(Contact(i), {291, "USA", "", ""});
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
    if (!r.status.ok() || r.stored != kContacts) state.SkipWithError("import failed");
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
