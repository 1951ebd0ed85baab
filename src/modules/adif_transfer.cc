#include "modules/adif_transfer.h"

#include "config/station_settings.h"
#include "countries/country_record.h"
#include "countries/location.h"
#include "logdb/batch_add.h"
#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/contact_match.h"
#include "modules/dxcc_table.h"
#include "modules/grid_square.h"
#include "platform/file_system.h"
#include "stats/counters.h"

namespace mx {

std::string RejectedRecord::Text() const {
  return "Record " + std::to_string(number) + " (byte " + std::to_string(offset) +
         (call.empty() ? "" : ", " + call) + "): " + reason;
}

namespace {

std::string Counts(const std::map<std::string, int>& by_field) {
  std::string out;
  for (const auto& [name, n] : by_field)
    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return out;
}

void Tally(const std::vector<std::string>& names, std::map<std::string, int>& into) {
  for (const std::string& n : names) ++into[n];
}

struct Mapped {
  AdifContact contact;
  int number;  // 1-based record number
  size_t offset;
};

// Maps every record; the refused ones go to out->rejected, the notes into its counts.
std::vector<Mapped> MapRecords(const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                               ImportOutcome* out) {
  std::vector<Mapped> mapped;
  mapped.reserve(records.size());
  Mapped m;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string reason;
    const int number = static_cast<int>(i + 1);
    if (!ContactFromAdif(records[i], rules, &m.contact, &reason)) {
      out->rejected.push_back({number, records[i].offset, records[i].Get("CALL"), reason});
      continue;
    }
    m.number = number;
    m.offset = records[i].offset;
    mapped.push_back(m);
  }
  return mapped;
}

std::string TrimmedCall(const ContactRecord& c) {
  std::string call = c.Call();
  while (!call.empty() && call.back() == ' ') call.pop_back();
  return call;
}

// Where each mapped contact goes: a confirmation of a contact of the log is made there at once;
// everything else new is held in the matcher, to be added (*held: which mapped record each is).
bool Sort(BatchAdd& batch, ContactMatcher& matcher, const std::vector<Mapped>& mapped,
          const RecountFn& recount, ImportOutcome* out, std::vector<const Mapped*>* held) {
  for (const Mapped& m : mapped) {
    const ContactRecord& c = m.contact.contact;
    ContactMatcher::Match match;
    bool error = false;
    const bool found = m.contact.confirms ? matcher.FindConfirmed(c, &match, &error)
                                          : matcher.FindSame(c, &match, &error);
    if (error) {
      out->status = batch.Store().Failure("the log cannot be read");
      return false;
    }
    if (!found) {
      if (m.contact.confirms)
        out->unmatched.push_back({m.number, m.offset, TrimmedCall(c), "no contact in the log"});
      matcher.Hold(c);
      held->push_back(&m);
      continue;
    }
    if (!m.contact.confirms || match.contact.QslReceived() == "Y") {
      ++out->already;
      continue;
    }
    ContactRecord now = match.contact;
    now.SetPaddedQslReceived("Y");
    ++out->confirmed;
    if (match.pending) {
      matcher.Held()[match.index] = now;
      continue;
    }
    if (out->status = batch.Rewrite(match.recno, now, match.contact); !out->status.ok())
      return false;
    if (recount) {
      if (Status s = recount(now, match.contact); !s.ok()) {
        out->status = s;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> ImportOutcome::SummaryLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::to_string(stored) + " contacts stored, " + std::to_string(rejected.size()) +
                  " records refused");
  if (confirmed > 0 || !unmatched.empty())
    lines.push_back(std::to_string(confirmed) + " contacts marked QSL received, " +
                    std::to_string(unmatched.size()) +
                    " confirmations without a contact in the log (stored as new contacts)");
  if (already > 0) lines.push_back(std::to_string(already) + " records already in the log");
  if (!filled.empty()) lines.push_back("filled in as the entry screen does: " + Counts(filled));
  if (!kept.empty()) lines.push_back("kept in Remarks: " + Counts(kept));
  if (!cut.empty()) lines.push_back("cut to the field's width: " + Counts(cut));
  if (!dropped.empty()) lines.push_back("dropped, no place in the log: " + Counts(dropped));
  return lines;
}

ImportOutcome ImportAdif(platform::FileSystem& fs, const std::string& base, std::string_view text,
                         const AdifReadRules& rules, const CountFn& count,
                         const RecountFn& recount) {
  AdifFile file;
  if (Status s = ParseAdif(text, &file); !s.ok()) {
    ImportOutcome out;
    out.status = s;
    return out;
  }
  return ImportRecords(fs, base, file.records, rules, count, recount);
}

ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count, const RecountFn& recount) {
  ImportOutcome out;
  std::vector<Mapped> mapped = MapRecords(records, rules, &out);
  if (mapped.empty()) return out;
  BatchAdd batch(fs, base);
  if (out.status = batch.Open(mapped.size()); !out.status.ok()) return out;
  ContactMatcher matcher(batch.Store());
  std::vector<const Mapped*> held;
  if (Sort(batch, matcher, mapped, recount, &out, &held)) {
    for (const ContactRecord& c : matcher.Held()) {
      if (out.status = batch.Add(c); !out.status.ok()) {
        break;
      }
      ++out.stored;
      if (count) {
        if (Status s = count(c); !s.ok()) {
          out.status = s;
          break;
        }
      }
    }
  }
  // The field notes of the contacts stored (a merge changes only the QSL letter).
  for (size_t i = 0; i < held.size() && i < static_cast<size_t>(out.stored); ++i) {
    const AdifFieldNotes& notes = held[i]->contact.notes;
    Tally(notes.filled, out.filled);
    Tally(notes.kept, out.kept);
    Tally(notes.cut, out.cut);
    Tally(notes.dropped, out.dropped);
  }
  if (Status s = batch.Finish(); out.status.ok()) out.status = s;
  return out;
}

void SetCountryFills(AdifReadRules* rules, std::function<bool(int, CountryRecord*)> country) {
  rules->zone_of = [country](const std::string& call, int n) {
    CountryRecord rec;
    return country(n, &rec) ? ZoneFromCall(n, call, rec.CqZone()) : 0;
  };
  rules->country_name = [country](int n) {
    CountryRecord rec;
    return country(n, &rec) ? rec.CountryName() : std::string();
  };
}

AdifExportSource StationExportSource(platform::FileSystem& fs, const std::string& dir,
                                     const ConfigRecord* config,
                                     std::function<bool(int, CountryRecord*)> country) {
  auto dxcc = std::make_shared<DxccTable>();
  std::vector<uint8_t> bytes;
  if (fs.ReadAll(kCtyCsvPath, &bytes).ok()) dxcc->Parse(std::string(bytes.begin(), bytes.end()));
  AdifExportSource source;
  source.entity = [dxcc, country = std::move(country)](const ContactRecord& c,
                                                       AdifExportFields* out) {
    const int n = c.Country();
    if (n == kMarsCountry || n == kMaritimeCountry) return;
    CountryRecord rec;
    std::string own_name;
    int entity = 0;
    if (n > 0 && country && country(n, &rec)) {
      own_name = rec.CountryName();
      const int parent = ParentCountry(n);
      if (parent == 0 || country(parent, &rec)) entity = dxcc->EntityOfPrimaryPrefix(rec.Prefix());
    }
    if (entity == 0) entity = dxcc->EntityOfCall(c.Call());
    out->dxcc = entity;
    out->country_name = entity != 0 ? dxcc->NameOf(entity) : own_name;
  };
  // The call of the station's settings, else of an older station's MYCALL.TXT.
  StationSettings settings;
  if (ReadStationSettings(fs, platform::ResolveFileName(dir, kStationSettingsFile), &settings)
          .ok() &&
      settings.call)
    source.station_call = *settings.call;
  else
    source.station_call =
        ReadOldStationCall(fs, platform::ResolveFileName(dir, kOldStationCallFile));
  if (config) source.station_grid = StationGridSquare(*config);
  return source;
}

Status ExportAdif(LogStore& log, const AdifExportSource& source,
                  const std::function<Status(std::string_view)>& sink, int* written) {
  *written = 0;
  if (Status s = sink(AdifHeaderText()); !s.ok()) return s;
  AdifExportFields extra;
  extra.station_call = source.station_call;
  extra.station_grid = source.station_grid;
  for (int32_t recno = 1; recno < log.SlotCount(); ++recno) {
    ContactRecord c;
    if (!log.ReadContact(recno, &c)) return log.Failure("the log cannot be read");
    if (c.DeleteMark() != 0) continue;
    extra.dxcc = 0;
    extra.country_name.clear();
    if (source.entity) source.entity(c, &extra);
    if (Status s = sink(AdifRecordText(c, extra)); !s.ok()) return s;
    ++*written;
  }
  return Status::Ok();
}

}  // namespace mx
