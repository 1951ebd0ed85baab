#include "modules/adif_command.h"

#include <memory>
#include <ostream>

#include "config/config_record.h"
#include "countries/call_walk.h"
#include "countries/country_tables.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "modules/adif_transfer.h"
#include "modules/dxcc_table.h"
#include "modules/import_country.h"
#include "platform/file_system.h"
#include "stats/country_tally_table.h"
#include "stats/master_totals.h"
#include "stats/totals_update.h"

namespace mx {
namespace {

using platform::ResolveFileName;

// The station's tables beside the log, each absent when its file is.
struct StationTables {
  std::unique_ptr<CountryTables> countries;
  std::shared_ptr<MasterTotals> totals;
  AssignTable assign;
  bool have_assign = false;
};

Status OpenTables(platform::FileSystem& fs, const std::string& dir, bool for_totals,
                  StationTables* t) {
  std::string country_path = ResolveFileName(dir, kCountryFileName);
  if (!fs.Exists(country_path)) return Status::Ok();
  std::unique_ptr<platform::File> f;
  Status s = fs.Open(country_path,
                     for_totals ? platform::OpenMode::kReadWrite : platform::OpenMode::kRead, &f);
  if (!s.ok()) return s;
  std::vector<uint8_t> bytes;
  std::string assign_path = ResolveFileName(dir, "ASSIGN.PBF");
  if (fs.Exists(assign_path) && fs.ReadAll(assign_path, &bytes).ok())
    t->have_assign = t->assign.Decode(bytes).ok();
  t->countries = std::make_unique<CountryTables>(std::move(f), AssignTable());
  // Made with zeros when missing, as the program's start does.
  std::string totals_path = ResolveFileName(dir, kMasterTotalsFileName);
  if (!for_totals) return Status::Ok();
  CountryTallyTable table(*t->countries);
  return OpenMasterTotals(fs, totals_path, table, &t->totals);
}

// Finds and takes the station's log: for an export, one state of it beside a logger that may
// be writing it; for an import, its lock, then opens (or creates) it.
bool TakeAndOpen(platform::FileSystem& fs, const std::string& dir, bool create, StationLog* station,
                 std::unique_ptr<LogStore>* store, std::ostream& err) {
  if (Status s = OpenStationLog(fs, dir, create ? LogUse::kWrite : LogUse::kRead, station, store);
      !s.ok()) {
    err << "marantix-log: " << s.message() << "\n";
    return false;
  }
  if (!create) return true;
  LogStore& log = **store;
  std::string detail;
  if (log.Open(&detail)) return true;
  if (create && log.IsamError() == drivers::kErrDataMissing && log.Create()) return true;
  err << "marantix-log: " << log.DataPath() << " cannot be opened: " << log.FailureText()
      << (detail.empty() || !log.Cause().ok() ? "" : ": " + detail)
      << (log.IsamError() == drivers::kErrOpenIndex ? "; run marantix-log rebuild" : "") << "\n";
  return false;
}

}  // namespace

int ImportCommand(const std::string& dir, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: marantix-log import FILE.adi\n";
    return 2;
  }
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  if (Status s = fs.ReadAll(args[0], &bytes); !s.ok()) {
    err << "marantix-log import: " << args[0] << ": " << s.ToString() << "\n";
    return 2;
  }
  StationLog station;
  std::unique_ptr<LogStore> store;
  if (!TakeAndOpen(fs, dir, true, &station, &store, err)) return 2;
  LogStore& log = *store;
  log.CloseLogStore();  // the batch opens the pair itself; the lock stays held
  StationTables t;
  if (Status s = OpenTables(fs, dir, true, &t); !s.ok()) {
    err << "marantix-log import: " << s.ToString() << "\n";
    return 2;
  }
  AdifReadRules rules;
  rules.am_allowed = station.have_config && IsExactly(station.config.AmModeColumn, "Y");
  if (t.countries) rules.is_country = [&](int n) { return t.countries->IsCountryNumber(n); };
  if (t.have_assign)
    rules.country_of = [&](const std::string& call, int) {
      return ImportCountryOf(t.assign, call);
    };
  CountFn count;
  CountryTallyTable* table = nullptr;
  std::unique_ptr<CountryTallyTable> owned;
  std::unique_ptr<TotalsFiles> files;
  CountryBytes buffer{};
  if (t.countries && t.totals) {
    owned = std::make_unique<CountryTallyTable>(*t.countries);
    table = owned.get();
    files = std::make_unique<TotalsFiles>(TotalsFiles{*table, *t.totals});
    count = [&](const ContactRecord& c) { return CountContact(*files, buffer, c, false); };
  }
  ImportOutcome r = ImportAdif(
      fs, log.Base(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      rules, count);
  for (const RejectedRecord& rej : r.rejected) err << rej.Text() << "\n";
  if (files && r.stored > 0) {
    if (Status s = CommitTotalsFiles(*files); !s.ok() && r.status.ok()) r.status = s;
  }
  if (!r.status.ok()) err << "marantix-log import: " << r.status.ToString() << "\n";
  out << r.stored << " contacts stored, " << r.rejected.size() << " records refused";
  if (r.stored > 0 && !files) out << " (totals not counted: no COUNTRY.PBF and MASTOTL.PBF here)";
  out << "\n";
  if (!r.status.ok()) return 2;
  return r.rejected.empty() ? 0 : 1;
}

int ExportCommand(const std::string& dir, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  if (args.size() > 1) {
    err << "usage: marantix-log export [FILE.adi | -]\n";
    return 2;
  }
  platform::PosixFileSystem fs;
  StationLog station;
  std::unique_ptr<LogStore> store;
  if (!TakeAndOpen(fs, dir, false, &station, &store, err)) return 2;
  LogStore& log = *store;
  StationTables t;
  (void)OpenTables(fs, dir, false, &t);  // without the tables COUNTRY is left out
  DxccTable dxcc;
  std::vector<uint8_t> csv;
  if (fs.ReadAll(kCtyCsvPath, &csv).ok()) dxcc.Parse(std::string(csv.begin(), csv.end()));
  auto name = [&](int n) -> std::string {
    CountryRecord rec;
    bool found = false;
    if (!t.countries || !t.countries->ReadCountry(n, rec, &found).ok() || !found) return {};
    return rec.CountryName();
  };
  std::unique_ptr<platform::File> file;
  uint64_t offset = 0;
  bool to_stdout = args.empty() || args[0] == "-";
  std::string path = to_stdout ? std::string() : args[0];
  std::string tmp = path + ".tmp";
  if (!to_stdout) {
    if (Status s = fs.Open(tmp, platform::OpenMode::kCreateTruncate, &file); !s.ok()) {
      err << "marantix-log export: " << s.ToString() << "\n";
      return 2;
    }
  }
  auto sink = [&](std::string_view text) -> Status {
    if (to_stdout) {
      out << text;
      return out ? Status::Ok() : Status::Error(StatusCode::kIoError, "standard output failed");
    }
    Status s = file->WriteAt(offset,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    offset += text.size();
    return s;
  };
  int written = 0;
  Status s = ExportAdif(log, dxcc.Empty() ? nullptr : &dxcc, name, sink, &written);
  if (s.ok() && file) s = file->Sync();
  file.reset();
  // The file appears whole or not at all.
  if (s.ok() && !to_stdout) s = fs.Rename(tmp, path);
  if (!s.ok()) {
    if (!to_stdout) (void)fs.Remove(tmp);
    err << "marantix-log export: " << s.ToString() << "\n";
    return 2;
  }
  if (!to_stdout) out << written << " contacts written to " << path << "\n";
  return 0;
}

}  // namespace mx
