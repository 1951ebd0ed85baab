// The totals rebuild over a large log against the floor of reading its data file once,
// measured side by side. The log (MX_BENCH_CONTACTS contacts, 1 000 000 by default) is made
// once in MX_BENCH_DIR (default: the temporary directory) and kept for later runs.
//
//   MX_BENCH_CONTACTS=1000000 bench_stats
//
// The rebuild runs over a station on a fake console with the real windows, country file,
// master totals and log store; the contacts need no repair, so nothing is written to the log.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "base/bytes.h"
#include "config/config_record.h"
#include "countries/country_tables.h"
#include "isam/data_file.h"
#include "logdb/log_store.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "station/station.h"
#include "stats/country_tally_table.h"
#include "stats/master_totals.h"
#include "stats/rebuild_totals.h"
#include "windows/window_stack.h"

namespace {

namespace fs = std::filesystem;
using namespace mx;

// The count is read afresh on each call and names the directory, sizes the log and scales the
// reported rates, so the variable must not change during a run. Text that is not a number gives 0
// through atoll.
int64_t ContactsWanted() {
  const char* v = std::getenv("MX_BENCH_CONTACTS");
  return v ? std::atoll(v) : 1000000;
}

// The count is part of the directory name, so logs of different sizes lie side by side and a kept
// log never serves another size. The trailing slash lets callers append file names directly.
std::string BenchDir(int64_t n) {
  const char* base = std::getenv("MX_BENCH_DIR");
  fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) /
                 ("mx-bench-stats-" + std::to_string(n));
  return dir.string() + "/";
}

// The contact depends on i alone, so a log of a given size has the same contacts whenever it is
// made. The call ends in i itself, which makes each one unique: i = 1234 gives K4A1234.
ContactRecord MakeContact(int64_t i) {
  static const char* const kBands[] = {"160", "80 ", "40 ", "30 ", "20 ", "17 ", "15 ", "10 "};
  static const char* const kModes[] = {"CW ", "SSB", "TTY", "FM ", "AM "};
  static const char* const kQsl[] = {"N", "Y", "N", " "};
  ContactRecord c;
  c.SetPaddedDate("92" + std::to_string(10 + i % 3) + std::to_string(10 + i % 19));
  c.SetPaddedTime(std::to_string(1000 + i % 1300));
  c.SetPaddedCall("K" + std::to_string(i % 10) + "A" + std::to_string(i));
  c.SetPaddedBand(kBands[i % 8]);
  // The mode moves on only after a full pass through the eight bands, so 40 contacts cover each
  // band with each mode; the QSL value below then changes every 40, and the whole pattern repeats
  // after 160.
  c.SetPaddedMode(kModes[(i / 8) % 5]);
  c.SetQslSent("N");
  c.SetQslReceived(kQsl[(i / 40) % 4]);
  c.SetCountry(static_cast<int16_t>(i % 401));  // 0 now and then: not counted
  c.SetCqZone(static_cast<uint8_t>(i % 41));
  return c;
}

// Writes the data file directly in its slot layout, then lets the store build the index.
void MakeLog(const std::string& dir, int64_t n) {
  // The marker is written last, so a directory without it may hold a half-made log and is emptied
  // and built again.
  const std::string done = dir + "READY";
  if (fs::exists(done)) return;
  fs::remove_all(dir);
  fs::create_directories(dir);
  FILE* f = std::fopen((dir + "MARANTIX.DAT").c_str(), "wb");
  // The header fills a whole 256-byte slot, which puts contact i at byte i * 256 and is why the
  // loop below starts at 1.
  std::array<uint8_t, 256> header{};
  PutI32(header, drivers::data_header::kFirstFree, -1);
  PutI32(header, drivers::data_header::kSlotCount, static_cast<int32_t>(n));
  PutI32(header, drivers::data_header::kSlotLength, 256);
  PutI32(header, drivers::data_header::kKeyCount, 3);
  std::memcpy(header.data() + drivers::data_header::kVersion, kVersionLabel, 12);
  std::fwrite(header.data(), 1, header.size(), f);
  for (int64_t i = 1; i <= n; ++i) std::fwrite(MakeContact(i).bytes.data(), 1, 256, f);
  // Closing flushes the buffered tail, which the store must find on disk when it rebuilds the
  // index.
  std::fclose(f);
  platform::PosixFileSystem posix;
  LogStore store(posix, dir + "MARANTIX");
  std::string detail;
  if (!store.Rebuild({}, &detail)) {
    std::fprintf(stderr, "index rebuild failed: %s\n", detail.c_str());
    std::exit(1);
  }
  std::vector<uint8_t> countries;
  // These 400 records match the range of i % 401 in MakeContact, so each nonzero country number
  // there has a record.
  for (int c = 1; c <= 400; ++c) {
    CountryRecord rec;
    rec.SetCountryName("Country " + std::to_string(c));
    countries.insert(countries.end(), rec.bytes.begin(), rec.bytes.end());
  }
  if (!posix.WriteAllAtomic(dir + "COUNTRY.PBF", countries).ok()) std::exit(1);
  std::fclose(std::fopen(done.c_str(), "w"));
}

// Members are built in declaration order, so station, which is given the others, must stay last;
// it is also destroyed first.
struct BenchStation {
  explicit BenchStation(const std::string& dir)
      : station(platform::PlatformSeams{console, clock, ticks, speaker, posix}) {
    station.program_dir = dir;
    station.config.ExplodingWindows = "N";
    station.config.DateOrder = "M";
    station.windows =
        std::make_shared<display::WindowStack>(console, clock, *station.tones, station);
    std::unique_ptr<platform::File> file;
    if (!posix.Open(dir + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok()) std::exit(1);
    station.countries = std::make_shared<CountryTables>(std::move(file), AssignTable());
    if (!OpenMasterTotalsFile(station).ok()) std::exit(1);
    station.log = std::make_shared<LogStore>(posix, dir + "MARANTIX");
    if (!station.log->Open()) std::exit(1);
  }
  platform::FakeClock clock{platform::DateTime{1993, 2, 15, 12, 0, 0}};
  platform::FakeConsole console{clock};
  platform::FakeTickSource ticks{clock};
  platform::FakeSpeaker speaker{clock};
  platform::PosixFileSystem posix;
  Station station;
};

void BM_SequentialReadOfDataFile(benchmark::State& state) {
  const std::string dir = BenchDir(ContactsWanted());
  MakeLog(dir, ContactsWanted());
  platform::PosixFileSystem posix;
  std::unique_ptr<platform::File> f;
  if (!posix.Open(dir + "MARANTIX.DAT", platform::OpenMode::kRead, &f).ok()) std::exit(1);
  // One chunk holds 4096 slots. The default log, 1 000 001 slots with its header, takes 244 full
  // chunks and a last one of 577 slots.
  std::vector<uint8_t> chunk(1 << 20);
  for (auto _ : state) {
    uint64_t off = 0, sum = 0;
    size_t got = 0;
    // A read that does not fill the chunk ends the pass. Stepping by 256 relies on reads that hold
    // whole slots, which the chunk size and the file layout give.
    do {
      if (!f->ReadAt(off, chunk, &got).ok()) std::exit(1);
      for (size_t i = 0; i < got; i += 256) sum += chunk[i + 205];  // touch each slot
      off += got;
    } while (got == chunk.size());
    // Without this the compiler could drop the summing loop, as nothing else uses its result.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * ContactsWanted());
}

void BM_RebuildTotals(benchmark::State& state) {
  const std::string dir = BenchDir(ContactsWanted());
  MakeLog(dir, ContactsWanted());
  // The station is opened once, outside the timed loop, so only the rebuild is measured and each
  // iteration repeats it on the same open files.
  BenchStation b(dir);
  for (auto _ : state) {
    if (!RebuildTotals(b.station, false).ok()) std::exit(1);
  }
  state.SetItemsProcessed(state.iterations() * ContactsWanted());
}

// Finalize looks these two functions up by name, and both must keep the same unit for the ratio to
// hold.
BENCHMARK(BM_SequentialReadOfDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTotals)->Unit(benchmark::kMillisecond);

// Prints the rebuild's time over the read's after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The median of repetitions when there are some, else the single run.
    for (const Run& r : runs) {
      // Plain runs overwrite one another until a median arrives; from then on the name is in
      // median_seen_ and they are ignored. Runs of 100, 120 and 110 ms thus end as 110.
      if (r.run_type == Run::RT_Iteration && !median_seen_.count(r.run_name.function_name))
        ms_[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        ms_[r.run_name.function_name] = r.GetAdjustedRealTime();
        median_seen_.insert(r.run_name.function_name);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto read = ms_.find("BM_SequentialReadOfDataFile"), rebuild = ms_.find("BM_RebuildTotals");
    // A benchmark filter can leave either time out, and then no ratio is printed. Times of 200 ms
    // for the read and 1500 ms for the rebuild print 7.5 x.
    if (read != ms_.end() && rebuild != ms_.end() && read->second > 0)
      std::printf("RebuildTotals / sequential read over %lld contacts: %.1f x (target <= 10 x)\n",
                  static_cast<long long>(ContactsWanted()), rebuild->second / read->second);
  }

 private:
  std::map<std::string, double> ms_;
  std::set<std::string> median_seen_;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so it must come before the run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
