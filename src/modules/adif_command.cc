#include "modules/adif_command.h"

#include <memory>
#include <ostream>

#include "config/config_record.h"
#include "countries/call_walk.h"
#include "countries/country_tables.h"
#include "isam/isam_errors.h"
#include "isam/staged_file_system.h"
#include "logdb/log_store.h"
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

bool LockAndPrepare(platform::FileSystem& fs, LogStore& log, bool create, std::ostream& err) {
  std::string message;
  if (!log.Lock(&message)) {
    err << "marantix-log: " << message << "\n";
    return false;
  }
  std::string detail;
  if (log.Open(&detail)) return true;
  if (create && log.IsamError() == drivers::kErrDataMissing && log.Create()) return true;
  err << "marantix-log: " << log.DataPath()
      << " cannot be opened: " << drivers::IsamErrorText(log.IsamError())
      << (detail.empty() ? "" : ": ") << detail
      << (log.IsamError() == drivers::kErrOpenIndex ? "; run marantix-log rebuild" : "") << "\n";
  (void)fs;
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
  LogStore log(fs, dir + "MARANTIX");
  if (!LockAndPrepare(fs, log, true, err)) return 2;
  log.CloseLogStore();  // the batch opens the pair itself; the lock stays held
  // The counters are written in memory and committed with the contacts, in one batch.
  drivers::StagedFileSystem staged(fs);
  StationTables t;
  if (Status s = OpenTables(staged, dir, true, &t); !s.ok()) {
    err << "marantix-log import: " << s.ToString() << "\n";
    return 2;
  }
  ConfigRecord config;
  std::string config_path = ResolveFileName(dir, "CONFIG.REC");
  bool have_config = fs.Exists(config_path) && LoadConfiguration(fs, config_path, &config).ok();
  AdifReadRules rules;
  rules.am_allowed = have_config && IsExactly(config.AmModeColumn, "Y");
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
      rules, count, [&] { return staged.Writes(); });
  for (const RejectedRecord& rej : r.rejected) err << rej.Text() << "\n";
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
  LogStore log(fs, dir + "MARANTIX");
  if (!LockAndPrepare(fs, log, false, err)) return 2;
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
  // The file is written in large pieces.
  std::string pending;
  auto drain = [&]() -> Status {
    Status s = file->WriteAt(
        offset, std::span(reinterpret_cast<const uint8_t*>(pending.data()), pending.size()));
    offset += pending.size();
    pending.clear();
    return s;
  };
  auto sink = [&](std::string_view text) -> Status {
    if (to_stdout) {
      out << text;
      return out ? Status::Ok() : Status::Error(StatusCode::kIoError, "standard output failed");
    }
    pending += text;
    return pending.size() < (size_t{1} << 20) ? Status::Ok() : drain();
  };
  int written = 0;
  Status s = ExportAdif(log, dxcc.Empty() ? nullptr : &dxcc, name, sink, &written);
  if (s.ok() && file) s = drain();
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
