// The browser's window over logs of 10, 1 000 and 100 000 contacts, and 1 000 000 when
// MX_BENCH_LARGE=1: the first full-screen window of the whole log in date order (20 contacts
// read and their rows painted), paging forward through it window by window, and the first
// window of one call's contacts. Files go to MX_BENCH_DIR (default /tmp).
//
//   bench_browse --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "base/bytes.h"
#include "browse/browse_contacts.h"
#include "browse/browse_rows.h"
#include "browse/browse_window.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "platform/screen_buffer.h"
#include "support/synthetic_log.h"

namespace mx {
namespace {

constexpr int kRows = 20;  // the full-screen browser's window

ContactRecord Contact(int64_t i, int64_t n) {
  return bench::SyntheticContact(i, n, 'W');
}

// A log of n contacts: the data file written whole, then the index rebuilt from it (adding a
// million contacts one durable write at a time would take long). Kept for the whole run.
LogStore* LogOf(int64_t n) {
  static platform::PosixFileSystem fs;
  static std::map<int64_t, std::unique_ptr<LogStore>> logs;
  auto& log = logs[n];
  if (log) return log.get();
  const char* root = std::getenv("MX_BENCH_DIR");
  std::string dir =
      std::string(root ? root : "/tmp") + "/mx_bench_browse_" + std::to_string(n) + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  log = bench::MakeSyntheticLog(fs, dir, n, 'W');
  return log.get();
}

void Paint(platform::ScreenBuffer& screen, const BrowseWindow& w) {
  int row = 2;
  for (const BrowseEntry& e : w.Entries())
    PaintFullRow(screen, 2, row++, BrowseRowText(e.contact, "M"), 0x1F);
}

void BM_FirstWindow(benchmark::State& state) {
  LogStore* log = LogOf(state.range(0));
  if (!log) return state.SkipWithError("no log");
  platform::ScreenBuffer screen;
  BrowseWindow w(*log, kRows);
  w.SetRange(KeyRange(3, 340));
  for (auto _ : state) {
    if (!w.First()) return state.SkipWithError("browse failed");
    Paint(screen, w);
  }
  state.counters["rows"] = static_cast<double>(w.Entries().size());
}

void BM_PageForward(benchmark::State& state) {
  LogStore* log = LogOf(state.range(0));
  if (!log) return state.SkipWithError("no log");
  platform::ScreenBuffer screen;
  BrowseWindow w(*log, kRows);
  w.SetRange(KeyRange(3, 340));
  if (!w.First()) return state.SkipWithError("browse failed");
  int64_t pages = 0;
  std::string last;
  for (auto _ : state) {
    std::string top = w.Entries().front().pos.text;
    if (!w.PageDown()) return state.SkipWithError("browse failed");
    if (w.Entries().front().pos.text == top && !w.First()) return state.SkipWithError("failed");
    Paint(screen, w);
    ++pages;
  }
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_FirstWindowOfACall(benchmark::State& state) {
  int64_t n = state.range(0);
  LogStore* log = LogOf(n);
  if (!log) return state.SkipWithError("no log");
  BrowseWindow w(*log, 8);
  BrowseParams p;
  p.key = 1;
  p.call = Contact(n / 2, n).Call();
  w.SetRange(ParamsRange(p));
  for (auto _ : state)
    if (!w.First()) return state.SkipWithError("browse failed");
  state.counters["rows"] = static_cast<double>(w.Entries().size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(1000)->Arg(100000);
  const char* large = std::getenv("MX_BENCH_LARGE");
  if (large && std::strcmp(large, "1") == 0) b->Arg(1000000);
}

BENCHMARK(BM_FirstWindow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageForward)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstWindowOfACall)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mx

BENCHMARK_MAIN();
