#include "stats/totals_command.h"

#include <memory>

#include "base/bytes.h"
#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "platform/file_system.h"
#include "stats/country_tally_table.h"
#include "stats/master_totals.h"
#include "stats/totals_check.h"
#include "stats/totals_log.h"

namespace mx {
namespace {

// The log's data file read slot by slot in its binding layout (header slot 0, then 256-byte
// contact slots); never written.
class DataFileLog : public TotalsLog {
 public:
  static Status Open(platform::FileSystem& fs, const std::string& path,
                     std::unique_ptr<DataFileLog>* out) {
    std::unique_ptr<platform::File> f;
    Status s = fs.Open(path, platform::OpenMode::kRead, &f);
    if (!s.ok()) return s;
    std::array<uint8_t, kContactSize> header{};
    size_t got = 0;
    if (s = f->ReadAt(0, header, &got); !s.ok()) return s;
    if (got != header.size() || GetI32(header, 12) != static_cast<int32_t>(kContactSize))
      return Status::Error(StatusCode::kCorrupt, path + " is not a log data file");
    int32_t slots = GetI32(header, 8), free_count = GetI32(header, 4);
    uint64_t size = 0;
    if (s = f->Size(&size); !s.ok()) return s;
    if (size % kContactSize != 0)
      return Status::Error(StatusCode::kCorrupt, path + " is not a whole number of slots");
    bool counted = false;
    if (header[20] != 0) {
      // A log in use writes its header counts only when it flushes: the slots on disk are
      // what counts, and the live ones are counted by their delete marks.
      slots = static_cast<int32_t>(size / kContactSize) - 1;
      counted = true;
    }
    if (slots < 0 || size < (uint64_t(slots) + 1) * kContactSize)
      return Status::Error(StatusCode::kCorrupt, path + " is shorter than its slot count");
    out->reset(new DataFileLog(std::move(f), static_cast<uint32_t>(slots),
                               static_cast<uint32_t>(slots - free_count)));
    if (counted) return (*out)->CountLive();
    return Status::Ok();
  }
  // Counts the live slots (delete mark 0).
  Status CountLive() {
    live_ = 0;
    std::vector<ContactRecord> batch(4096);
    for (uint32_t first = 1; first <= slots_; first += static_cast<uint32_t>(batch.size())) {
      size_t n = std::min<size_t>(batch.size(), slots_ - first + 1);
      Status s = ReadContacts(first, std::span(batch.data(), n));
      if (!s.ok()) return s;
      for (size_t i = 0; i < n; ++i)
        if (batch[i].DeleteMark() == 0) ++live_;
    }
    return Status::Ok();
  }
  uint32_t SlotCount() override { return slots_ + 1; }
  uint32_t ContactCount() override { return live_; }
  Status ReadContact(uint32_t slot, ContactRecord* out) override {
    return ReadContacts(slot, std::span(out, 1));
  }
  Status ReadContacts(uint32_t first, std::span<ContactRecord> out) override {
    std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(out.data()), out.size_bytes());
    size_t got = 0;
    Status s = file_->ReadAt(uint64_t{first} * kContactSize, bytes, &got);
    if (s.ok() && got != bytes.size())
      return Status::Error(StatusCode::kIoError, "the data file ended early");
    return s;
  }
  Status UpdateContact(const ContactRecord&, const ContactRecord&, uint32_t) override {
    return Status::Error(StatusCode::kInvalid, "the log is read only here");
  }

 private:
  DataFileLog(std::unique_ptr<platform::File> f, uint32_t slots, uint32_t live)
      : file_(std::move(f)), slots_(slots), live_(live) {}
  std::unique_ptr<platform::File> file_;
  uint32_t slots_, live_;
};

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

struct Files {
  std::unique_ptr<LogStore> lock;  // the log's lock, held while the command reads
  std::shared_ptr<CountryTables> countries;
  MasterTotals totals;
  std::unique_ptr<DataFileLog> log;
};

Status OpenFiles(platform::FileSystem& fs, const std::string& dir, bool with_log, Files* f) {
  StationLog station;
  if (Status s = OpenStationLog(fs, dir, LogUse::kRead, &station, &f->lock); !s.ok()) return s;
  const std::string country_path = platform::ResolveFileName(dir, kCountryFileName);
  std::unique_ptr<platform::File> country;
  Status s = fs.Open(country_path, platform::OpenMode::kRead, &country);
  if (!s.ok()) return s;
  f->countries = std::make_shared<CountryTables>(std::move(country), AssignTable());
  std::vector<uint8_t> bytes;
  const std::string totals_path = platform::ResolveFileName(dir, kMasterTotalsFileName);
  if (s = fs.ReadAll(totals_path, &bytes); !s.ok()) return s;
  if (bytes.size() < kMasterTotalsSize)
    return Status::Error(StatusCode::kCorrupt, totals_path + " is shorter than its record");
  std::copy_n(bytes.begin(), kMasterTotalsSize, f->totals.bytes().begin());
  if (with_log) return DataFileLog::Open(fs, f->lock->DataPath(), &f->log);
  return Status::Ok();
}

}  // namespace

int TotalsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool verify = false;
  std::string dir = "./";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--verify") {
      verify = true;
    } else if (args[i] == "--station" && i + 1 < args.size()) {
      dir = WithSlash(args[++i]);
    } else {
      err << kTotalsUsage << "\n";
      return 2;
    }
  }
  platform::PosixFileSystem fs;
  Files f;
  Status s = OpenFiles(fs, dir, verify, &f);
  if (!s.ok()) {
    err << "marantix-log totals: " << s.ToString() << "\n";
    return 2;
  }
  CountryTallyTable table(*f.countries);
  if (!verify) {
    s = PrintTotals(table, f.totals, out);
    if (!s.ok()) err << "marantix-log totals: " << s.ToString() << "\n";
    return s.ok() ? 0 : 2;
  }
  std::vector<TotalsDifference> diffs;
  if (s = CheckTotals(table, f.totals, *f.log, &diffs); !s.ok()) {
    err << "marantix-log totals: " << s.ToString() << "\n";
    return 2;
  }
  for (const TotalsDifference& d : diffs)
    out << d.counter << ": files " << d.in_files << ", log " << d.from_log << "\n";
  out << diffs.size() << " counters differ (" << f.log->ContactCount() << " contacts in the log)\n";
  return diffs.empty() ? 0 : 1;
}

}  // namespace mx
