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

namespace mx {
namespace {

constexpr int kRows = 20;  // the full-screen browser's window

// Contact i of a log of n: about ten contacts per call, spread over thirty years.
ContactRecord Contact(int64_t i, int64_t n) {
  ContactRecord c;
  int64_t calls = std::max<int64_t>(1, n / 10);
  c.SetPaddedCall("W" + std::to_string(1000000 + (i * 7919) % calls).substr(1));
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(70 + i / 336 % 30),
                static_cast<int>(i / 28 % 12) + 1, static_cast<int>(i % 28) + 1);
  c.SetPaddedDate(date);
  c.SetPaddedTime(std::to_string(10000 + i % 2400).substr(1));
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("599");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName("OPERATOR");
  c.SetPaddedQth("SOMEWHERE");
  c.SetPaddedQslSent("N");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(5);
  c.SetCountry(static_cast<int16_t>(i % 340 + 1));
  return c;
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
  std::vector<uint8_t> header(kLogSlotLength, 0);
  PutI32(header, 0, -1);
  PutI32(header, 8, static_cast<int32_t>(n));
  PutI32(header, 12, kLogSlotLength);
  PutI32(header, 16, kKeyCount);
  PutU8(header, 20, 1);
  std::unique_ptr<platform::File> f;
  if (!fs.Open(dir + "MARANTIX.DAT", platform::OpenMode::kCreateTruncate, &f).ok()) return nullptr;
  (void)f->WriteAt(0, header);
  std::vector<uint8_t> chunk;
  uint64_t at = kLogSlotLength;
  for (int64_t i = 0; i < n; ++i) {
    ContactRecord c = Contact(i, n);
    chunk.insert(chunk.end(), c.bytes.begin(), c.bytes.end());
    if (chunk.size() >= (1u << 20) || i + 1 == n) {
      (void)f->WriteAt(at, chunk);
      at += chunk.size();
      chunk.clear();
    }
  }
  (void)f->Sync();
  f.reset();
  log = std::make_unique<LogStore>(fs, dir + "MARANTIX");
  if (!log->Rebuild(nullptr, nullptr) || !log->Open()) log.reset();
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
