#include "stats/totals_command.h"

#include <memory>

#include "countries/country_tables.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "platform/file_system.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/master_totals.h"
#include "stats/totals_check.h"

namespace mx {
namespace {

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

struct Files {
  std::shared_ptr<CountryTables> countries;
  MasterTotals totals;
  std::unique_ptr<LogStore> log;  // a snapshot, with --verify
};

// The totals files, and with the log the log: read in one state of the log when the log is
// there, so a contact the program adds meanwhile is either in all of them or in none.
Status OpenFiles(platform::FileSystem& fs, const std::string& dir, bool with_log, Files* f) {
  const std::string country_path = platform::ResolveFileName(dir, kCountryFileName);
  const std::string totals_path = platform::ResolveFileName(dir, kMasterTotalsFileName);
  drivers::SnapshotFiles files;
  StationLog station;
  Status s = OpenStationLog(fs, dir, LogUse::kRead, &station, &f->log,
                            ReadBeside{{country_path, totals_path}, &files});
  if (!s.ok()) {
    if (with_log || !f->log || f->log->IsamError() != drivers::kErrDataMissing) return s;
    files.clear();  // no log yet: nothing can be changing the counters
    for (const std::string& path : {country_path, totals_path}) {
      std::vector<uint8_t> bytes;
      if (fs.Exists(path) && fs.ReadAll(path, &bytes).ok()) {
        files.emplace_back(std::move(bytes));
      } else {
        files.emplace_back(std::nullopt);
      }
    }
  }
  if (!files[0]) return Status::Error(StatusCode::kNotFound, country_path + " does not exist");
  if (!files[1]) return Status::Error(StatusCode::kNotFound, totals_path + " does not exist");
  f->countries = std::make_shared<CountryTables>(
      std::make_unique<platform::ImageFile>(std::move(*files[0])), AssignTable());
  // An empty file is what an import killed before its first commit leaves; the logger takes it
  // as all counters at zero, and so does this.
  if (files[1]->empty()) return Status::Ok();
  if (files[1]->size() < kMasterTotalsSize)
    return Status::Error(StatusCode::kCorrupt, totals_path + " is shorter than its record");
  std::copy_n(files[1]->begin(), kMasterTotalsSize, f->totals.bytes().begin());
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
  LogStoreTotalsLog log(*f.log);
  if (s = CheckTotals(table, f.totals, log, &diffs); !s.ok()) {
    err << "marantix-log totals: " << s.ToString() << "\n";
    return 2;
  }
  for (const TotalsDifference& d : diffs)
    out << d.counter << ": files " << d.in_files << ", log " << d.from_log << "\n";
  out << diffs.size() << " counters differ (" << log.ContactCount() << " contacts in the log)\n";
  return diffs.empty() ? 0 : 1;
}

}  // namespace mx
