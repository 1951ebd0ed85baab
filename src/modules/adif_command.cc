/*
 * Runs an ADIF import or export against one station directory and turns the result into messages
 * and an exit status. Both commands reach the log through TakeAndOpen and load the optional tables
 * through OpenTables. The import then closes the store while keeping the lock, wires the tables
 * and the in-memory totals into the reading rules and callbacks, and hands everything to
 * ImportAdif. The export gives ExportAdif a sink that feeds standard output directly, or gathers
 * text for a temporary file that takes the target's name only after everything is written and
 * synced.
 */
#include "modules/adif_command.h"

#include <memory>
#include <ostream>

#include "config/config_record.h"
#include "countries/call_walk.h"
#include "countries/country_tables.h"
#include "countries/unasked_country.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "modules/adif_transfer.h"
#include "modules/dxcc_table.h"
#include "modules/staged_totals.h"
#include "platform/file_system.h"

namespace mx {
namespace {

using platform::ResolveFileName;

// The station's tables beside the log, each absent when its file is, read only.
struct StationTables {
  std::unique_ptr<CountryTables> countries;
  AssignTable assign;
  ExactCalls exact;
  bool have_assign = false;
};

// Without the country file this returns Ok at once, with countries null and the other two tables
// unread, so callers test countries and have_assign rather than the status alone.
Status OpenTables(platform::FileSystem& fs, const std::string& dir, StationTables* t) {
  std::string country_path = ResolveFileName(dir, kCountryFileName);
  if (!fs.Exists(country_path)) return Status::Ok();
  std::unique_ptr<platform::File> f;
  Status s = fs.Open(country_path, platform::OpenMode::kRead, &f);
  if (!s.ok()) return s;
  std::vector<uint8_t> bytes;
  std::string assign_path = ResolveFileName(dir, "ASSIGN.PBF");
  // A missing, unreadable or undecodable ASSIGN.PBF is no error: have_assign stays false and the
  // import leaves country_of unset.
  if (fs.Exists(assign_path) && fs.ReadAll(assign_path, &bytes).ok())
    t->have_assign = t->assign.Decode(bytes).ok();
  if (t->have_assign) t->assign.ApplyStartupOverrides();  // resolve as the program does
  if (s = ReadExactCalls(fs, ResolveFileName(dir, kExactCallFileName), &t->exact); !s.ok())
    return s;
  // Set last, so after a failure above countries is still null; the export ignores the status and
  // relies on that. The decoded assignments stay in t->assign, where UnaskedCountry takes them,
  // and the tables get an empty one.
  t->countries = std::make_unique<CountryTables>(std::move(f), AssignTable());
  return Status::Ok();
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
  if (log.OpenRebuildingIndex(&detail)) return true;
  // Only kErrDataMissing leads to a new log. A log that fails to open for another reason falls
  // through to the message and is not created over.
  if (create && log.IsamError() == drivers::kErrDataMissing && log.Create()) return true;
  err << "marantix-log: " << log.DataPath() << " cannot be opened: " << log.FailureText()
      << (detail.empty() || !log.Cause().ok() ? "" : ": " + detail) << "\n";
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
  // Read before the lock is taken, so an unreadable input file ends the command without touching
  // the log.
  if (Status s = fs.ReadAll(args[0], &bytes); !s.ok()) {
    err << "marantix-log import: " << args[0] << ": " << s.ToString() << "\n";
    return 2;
  }
  StationLog station;
  std::unique_ptr<LogStore> store;
  // Opening here rebuilds the index or creates a missing log, so the batch below finds a pair it
  // can open.
  if (!TakeAndOpen(fs, dir, true, &station, &store, err)) return 2;
  LogStore& log = *store;
  log.CloseLogStore();  // the batch opens the pair itself; the lock stays held
  // The counters are written in memory and committed with the contacts, in one batch.
  StagedTotals totals(fs, dir);
  StationTables t;
  Status opened = totals.Open();
  if (opened.ok()) opened = OpenTables(fs, dir, &t);
  if (!opened.ok()) {
    err << "marantix-log import: " << opened.ToString() << "\n";
    return 2;
  }
  AdifReadRules rules = station.have_config ? AdifReadRules(station.config) : AdifReadRules();
  if (t.countries) {
    // The rules' functions hold t by reference, so t has to live until ImportAdif returns.
    rules.is_country = [&](int n) { return t.countries->IsCountryNumber(n); };
    SetCountryFills(&rules, [&](int n, CountryRecord* rec) {
      bool found = false;
      return t.countries->ReadCountry(n, *rec, &found).ok() && found;
    });
  }
  if (t.have_assign)
    rules.country_of = [&](const std::string& call, int) {
      return UnaskedCountry(t.assign, t.exact, call);
    };
  // Left empty when the totals are not active; ImportRecords tests both before calling them.
  CountFn count;
  RecountFn recount;
  if (totals.Active()) {
    count = [&](const ContactRecord& c) { return totals.Count(c); };
    recount = [&](const ContactRecord& now, const ContactRecord& old) {
      return totals.Recount(now, old);
    };
  }
  ImportOutcome r = ImportAdif(
      fs, log.Base(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      rules, count, recount,
      [&](std::vector<drivers::JournalWrite>* writes) { return totals.Writes(writes); });
  for (const RejectedRecord& rej : r.rejected) err << rej.Text() << "\n";
  for (const RejectedRecord& u : r.unmatched) out << "Unmatched confirmation: " << u.Text() << "\n";
  if (!r.status.ok()) err << "marantix-log import: " << r.status.ToString() << "\n";
  std::vector<std::string> lines = r.SummaryLines();
  // SummaryLines puts the stored count first whatever the outcome, so lines[0] exists.
  if ((r.stored > 0 || r.confirmed > 0) && !totals.Active())
    lines[0] += " (totals not counted: no COUNTRY.PBF and MASTOTL.PBF here)";
  for (const std::string& line : lines) out << line << "\n";
  // A failed status outranks refused records: 2 is returned even when some were refused as well.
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
  (void)OpenTables(fs, dir, &t);  // without the tables COUNTRY is left out
  auto country = [&](int n, CountryRecord* rec) {
    bool found = false;
    return t.countries && t.countries->ReadCountry(n, *rec, &found).ok() && found;
  };
  AdifExportSource source =
      StationExportSource(fs, dir, station.have_config ? &station.config : nullptr, country);
  std::unique_ptr<platform::File> file;
  uint64_t offset = 0;
  bool to_stdout = args.empty() || args[0] == "-";
  std::string path = to_stdout ? std::string() : args[0];
  // The temporary name lies beside the target ("log.adi" gives "log.adi.tmp"), so the rename stays
  // within one directory.
  std::string tmp = path + ".tmp";
  if (!to_stdout) {
    if (Status s = fs.Open(tmp, platform::OpenMode::kCreateTruncate, &file); !s.ok()) {
      err << "marantix-log export: " << s.ToString() << "\n";
      return 2;
    }
  }
  // The file is written in large pieces: small texts gathered, a large one written as it is.
  constexpr size_t kPiece = size_t{1} << 20;
  std::string pending;
  auto write = [&](std::string_view text) -> Status {
    Status s = file->WriteAt(offset,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    offset += text.size();
    return s;
  };
  auto drain = [&]() -> Status {
    Status s = write(pending);
    pending.clear();
    return s;
  };
  auto sink = [&](std::string_view text) -> Status {
    if (to_stdout) {
      out << text;
      return out ? Status::Ok() : Status::Error(StatusCode::kIoError, "standard output failed");
    }
    // A large text may bypass the buffer only when nothing is pending, or it would land ahead of
    // earlier text. With 1,000,000 bytes pending, another 100,000 make 1,100,000, above the
    // 1,048,576 of kPiece, and the whole buffer is drained.
    if (pending.empty() && text.size() >= kPiece) return write(text);
    pending += text;
    return pending.size() < kPiece ? Status::Ok() : drain();
  };
  int written = 0;
  Status s = ExportAdif(log, source, sink, &written);
  // Writes the remainder that never reached kPiece. The sync and the close come before the rename,
  // so the final name is given only to complete contents.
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
  // Printed only for a file; on standard output the line would end up inside the ADIF text.
  if (!to_stdout) out << written << " contacts written to " << path << "\n";
  return 0;
}

}  // namespace mx
