/*
 * Moves contacts between the station's log and files the operator names. An export builds its
 * whole output in memory and hands it to WriteFile, which replaces the target and reports the
 * count. An import turns ADIF and dBase input alike into AdifRecords, so both go through
 * ImportRecords with the station's read rules. The station's log store is closed for that batch
 * and reopened after it, while the totals are staged so that contacts and counts share one commit.
 */
#include "modules/transfer_module.h"

#include <cctype>

#include "base/bytes.h"
#include "base/unwind.h"
#include "countries/call_walk.h"
#include "countries/country_tables.h"
#include "countries/unasked_country.h"
#include "kit/exit_keys.h"
#include "kit/fixed_windows.h"
#include "kit/line_editor.h"
#include "kit/message_box.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/adif_transfer.h"
#include "modules/contact_adif.h"
#include "modules/dbase.h"
#include "modules/dxcc_table.h"
#include "modules/module_prompt.h"
#include "modules/report_viewer.h"
#include "modules/reports.h"
#include "modules/staged_totals.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/country_tally_table.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads country n of the station's table; false when there is none.
std::function<bool(int, CountryRecord*)> StationCountries(Station& station) {
  // The returned function holds a reference to station and must not outlive it. The tables are
  // checked at each call, not when the function is made.
  return [&station](int n, CountryRecord* r) {
    bool found = false;
    return station.countries && station.countries->ReadCountry(n, *r, &found).ok() && found;
  };
}

// end must be given in capitals, since only the tail of s is raised: "log.adi" matches ".ADI", but
// an end of ".adi" would match nothing.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && Upper(s.substr(s.size() - end.size())) == end;
}

// Collects the contacts without a delete mark. status is written only on failure, so it must come
// in as ok, and the caller must test it before using the list, which is then partial.
std::vector<ContactRecord> LiveContacts(LogStore& log, Status* status) {
  std::vector<ContactRecord> out;
  for (int32_t recno = 1; recno < log.SlotCount(); ++recno) {
    ContactRecord c;
    if (!log.ReadContact(recno, &c)) {
      *status = log.Failure("the log cannot be read");
      return out;
    }
    if (c.DeleteMark() == 0) out.push_back(c);
  }
  return out;
}

void WriteFile(Station& station, const std::string& path, const std::string& text, int count) {
  Status s = station.platform.fs.WriteAllAtomic(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  TellOperator(station, s.ok() ? std::to_string(count) + " contacts written to " + path
                               : path + " cannot be written: " + s.message());
}

// nullopt stands for no name, whether AskText gives none or an empty one; the callers then leave
// without a message.
std::optional<std::string> AskFileName(Station& station, const char* title, std::string initial) {
  auto name = AskText(station, title, "File name", 60, false, std::move(initial));
  if (!name || name->empty()) return std::nullopt;
  return platform::DosToPosix(*name);
}

}  // namespace

void RunAsciiExport(Station& station) {
  if (!station.log || !station.log->IsOpen()) return;
  auto path = AskFileName(station, "Export to an ADIF file", "MARANTIX.ADI");
  if (!path) return;
  AdifExportSource source = StationExportSource(station.platform.fs, station.program_dir,
                                                &station.config, StationCountries(station));
  std::string text;
  int written = 0;
  // The callback only gathers text, so a log that fails halfway leaves the operator's file
  // untouched: WriteFile runs after the whole export has succeeded.
  Status s = ExportAdif(
      *station.log, source,
      [&](std::string_view t) {
        text += t;
        return Status::Ok();
      },
      &written);
  if (!s.ok()) return TellOperator(station, "The export stopped: " + s.message());
  WriteFile(station, *path, text, written);
}

void RunDbaseExport(Station& station) {
  if (!station.log || !station.log->IsOpen()) return;
  uint8_t kind = 0;
  // kind starts outside '1' to '4', so the window is shown at least once, and again after any
  // other key but Esc.
  while (kind < '1' || kind > '4') {
    kind = ShowWin(station, win::kDbexport, 2, true, true);
    if (kind == platform::key::kEscChar) return;
  }
  static const char* kNames[] = {"MARANTIX.TXT", "MARANTIX.CSV", "MARANTIX.DBF", "MARANTIX.DBF"};
  // The loop above bounds kind, so the index is 0 to 3: key '2' gives index 1, MARANTIX.CSV.
  auto path = AskFileName(station, "Export the log", kNames[kind - '1']);
  if (!path) return;
  Status s;
  std::vector<ContactRecord> contacts = LiveContacts(*station.log, &s);
  if (!s.ok()) return TellOperator(station, "The export stopped: " + s.message());
  std::string text;
  if (kind == '1' || kind == '2') {
    for (const ContactRecord& c : contacts) {
      if (kind == '1') {
        text += ContactReportLine(c, station.config.DateOrder) + "\r\n";
        continue;
      }
      std::string line;
      for (const std::string& f :
           {c.Date(), c.Time(), c.Call(), c.RstSent(), c.RstReceived(), c.Band(), c.Freq(),
            c.Mode(), c.Power(), c.Name(), c.Qth(), c.Remarks(), c.Address1(), c.Address2(),
            c.QslSent(), c.QslReceived(), std::to_string(c.CqZone()),
            std::to_string(c.Country())}) {
        // Fields stand in quotes and a quote inside one is doubled, so commas and quotes in a
        // remark do not split the line: say "hi" becomes "say ""hi""". Even a blank first field
        // adds its quotes to line, so the empty test below puts a comma before each later field.
        std::string q;
        for (char ch : TrimRight(f)) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += (line.empty() ? "\"" : ",\"") + q + "\"";
      }
      text += line + "\r\n";
    }
  } else {
    platform::DateTime now = station.platform.clock.Now();
    std::vector<uint8_t> bytes = DbaseFileBytes(contacts, now.year, now.month, now.day);
    // A std::string can hold the zero bytes of a binary file, and WriteFile goes by its size, not
    // by a terminator.
    text.assign(bytes.begin(), bytes.end());
  }
  WriteFile(station, *path, text, static_cast<int>(contacts.size()));
}

namespace {

// Shows a refused record in BADIMPRT.WIN; false when the operator pressed Esc.
bool ShowRefused(Station& station, const RejectedRecord& r) {
  ShowWin(station, win::kBadimprt, 1, false);
  // The text is wrapped at 32 columns and only its first two lines are written, so a longer one is
  // cut.
  std::vector<std::string> lines = display::WordWrap(r.Text(), 32);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  for (size_t i = 0; i < lines.size() && i < 2; ++i)
    screen.WriteText(24, 14 + static_cast<int>(i), lines[i], Attr(station, 0x4E, 0x0F));
  platform::KeyWord key = station.wait_key->WaitKey();
  station.windows->RemoveWindow(1);
  return key != platform::key::kEsc;
}

// The name's ending chooses the reader: .ADI or .ADIF is parsed as ADIF, anything else as dBase.
// The operator is told of a failure here, so a caller that gets false only has to return.
bool ReadRecords(Station& station, const std::string& path, std::vector<AdifRecord>* records) {
  std::vector<uint8_t> bytes;
  if (Status s = station.platform.fs.ReadAll(path, &bytes); !s.ok()) {
    ShowWin(station, win::kBadfname, 1, true, true);
    return false;
  }
  if (EndsWith(path, ".ADI") || EndsWith(path, ".ADIF")) {
    AdifFile file;
    Status s = ParseAdif(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &file);
    if (!s.ok()) TellOperator(station, s.message());
    *records = std::move(file.records);
    return s.ok();
  }
  DbaseFault fault;
  // Two faults have windows of their own; other failures are told with the status text.
  Status s = ReadDbase(bytes, records, &fault);
  if (fault == DbaseFault::kFieldCount)
    ShowWin(station, win::kToomanyf, 1, true, true);
  else if (fault == DbaseFault::kField)
    ShowWin(station, win::kBadfield, 1, true, true);
  else if (!s.ok())
    TellOperator(station, s.message());
  return s.ok();
}

// The import's summary: one line in a message box; more (the field counts, the unmatched
// confirmations) in the report viewer, wrapped to the screen's width.
void TellImportSummary(Station& station, const std::vector<std::string>& lines) {
  if (lines.size() == 1) return TellOperator(station, lines[0]);
  std::vector<std::string> wrapped;
  for (const std::string& line : lines)
    for (const std::string& part : display::WordWrap(line, 78)) wrapped.push_back(" " + part);
  ViewLines(station, "Import", wrapped, true);
}

}  // namespace

void ReopenStationLog(Station& station) {
  std::string detail;
  // The rebuild runs only when the plain open fails, so a usable index is not built again.
  if (!station.log->Open(&detail) && !station.log->RebuildAndOpen({}, &detail))
    EndOnIoError(Status::Error(StatusCode::kIoError, "the log cannot be reopened: " + detail));
}

AdifReadRules StationReadRules(Station& station) {
  AdifReadRules rules(station.config);
  // Without country tables the rules keep what the configuration gives them. The functions set
  // below use station.countries unchecked, so they must not be installed in that case.
  if (!station.countries) return rules;
  rules.is_country = [&station](int n) { return station.countries->IsCountryNumber(n); };
  SetCountryFills(&rules, StationCountries(station));
  // The second argument is unnamed because the country is found from the call alone.
  rules.country_of = [&station](const std::string& call, int) {
    return UnaskedCountry(station.countries->assign(), station.countries->exact_calls(), call);
  };
  return rules;
}

// true means that the file was read, not that contacts were stored: it is also returned when the
// totals cannot be opened or the batch stops early, each of which the operator is told.
bool ImportFileIntoStation(Station& station, const std::string& path) {
  if (!station.log || !station.log->IsOpen()) return false;
  std::vector<AdifRecord> records;
  if (!ReadRecords(station, path, &records)) return false;
  AdifReadRules rules = StationReadRules(station);
  // The contacts are counted before the commit and committed with their counts.
  StagedTotals totals(station);
  // Done before the log is closed, so a failure here can return with the station's log store still
  // open.
  if (Status s = totals.Open(); !s.ok()) {
    TellOperator(station, "Nothing imported: " + s.message());
    return true;
  }
  CountFn count;
  RecountFn recount;
  StagedWritesFn staged;
  // The three functions stay empty when the station keeps no counters, and go to ImportRecords
  // that way. They capture totals by reference, so it has to live through that call.
  if (totals.Active()) {
    count = [&](const ContactRecord& c) { return totals.Count(c); };
    recount = [&](const ContactRecord& now, const ContactRecord& old) {
      return totals.Recount(now, old);
    };
    staged = [&](std::vector<drivers::JournalWrite>* writes) { return totals.Writes(writes); };
  }
  // The batch works on the pair itself; the station's store reopens it afterwards.
  station.log->CloseLogStore();
  ImportOutcome r = ImportRecords(station.platform.fs, station.log->Base(), records, rules, count,
                                  recount, staged);
  ReopenStationLog(station);
  // Needed once something was stored or confirmed: the master totals in memory are then older than
  // the file the commit wrote.
  if (r.stored > 0 || r.confirmed > 0) EndOnIoError(totals.Reload());
  // Esc leaves only this loop; the summary below is still shown.
  for (const RejectedRecord& rej : r.rejected)
    if (!ShowRefused(station, rej)) break;
  std::vector<std::string> lines = r.SummaryLines();
  for (const RejectedRecord& u : r.unmatched)
    lines.push_back("Unmatched confirmation: " + u.Text());
  // A stopped import still shows its counts, with the reason as the last line.
  if (!r.status.ok()) lines.push_back("The import stopped: " + r.status.message());
  TellImportSummary(station, lines);
  return true;
}

void RunDbaseImport(Station& station) {
  uint8_t source = 0;
  while (source < '1' || source > '4') {
    source = ShowWin(station, win::kDbimport, 2, true, true);
    if (source == platform::key::kEscChar) return;
  }
  std::string dir = station.program_dir;
  if (source == '3' || source == '4') {
    TellOperator(station, "There are no diskette drives here: choose 2 and give the directory.");
    return;
  }
  if (source == '2') {
    auto d = AskText(station, "Import", "Directory of the file", 60, false);
    if (!d || d->empty()) return;
    dir = platform::DosToPosix(*d);
    if (dir.back() != '/') dir += '/';
  }
  ShowWin(station, win::kGetfname, 1, false);
  display::LineSpec spec;
  spec.col = 15, spec.row = 7, spec.width = 50, spec.max_length = 64;
  spec.attr = Attr(station, 0x70, 0x70);
  std::string name;
  int key = display::EditLine(station.platform.console, *station.wait_key, spec, {}, name);
  station.windows->RemoveWindow(1);
  // Trimmed before the empty test, so a name of blanks alone counts as none.
  name = TrimRight(name);
  if (key != display::kExitEnter || name.empty()) return;
  std::string path = platform::ResolveFileName(dir, platform::DosToPosix(name));
  if (!EndsWith(path, ".ADI") && !EndsWith(path, ".ADIF")) {
    uint8_t version = 0;
    while (version != '1' && version != '2') {
      version = ShowWin(station, win::kDbselect, 2, true, true);
      if (version == platform::key::kEscChar) return;
    }
  }
  ImportFileIntoStation(station, path);
}

}  // namespace mx
