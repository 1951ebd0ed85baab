/*
 * Carries contacts between ADIF records and the log in both directions. An import maps the
 * records, sorts them against the log into confirmations, repeats and new contacts, then commits
 * the additions, rewrites and any staged counter writes through one BatchAdd. Results are gathered
 * in a separate outcome that replaces the returned one only once the batch is committed. An export
 * reads runs of slots in order, resolves countries on the calling thread, lets workers format the
 * text and passes the pieces to the sink in slot order.
 */
#include "modules/adif_transfer.h"

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>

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

// The map is ordered, so the names come out sorted: RST_RCVD 485 and TX_PWR 485 give "RST_RCVD
// 485, TX_PWR 485". An empty map gives an empty string.
std::string Counts(const std::map<std::string, int>& by_field) {
  std::string out;
  for (const auto& [name, n] : by_field)
    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return out;
}

void Tally(const std::vector<std::string>& names, std::map<std::string, int>& into) {
  for (const std::string& n : names) ++into[n];
}

// Number and offset stay with the contact so that a confirmation without a match can still be
// reported by its place in the file.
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

// Drops the trailing blanks of the call. A blank call becomes empty, and RejectedRecord::Text then
// leaves it out.
std::string TrimmedCall(const ContactRecord& c) {
  std::string call = c.Call();
  while (!call.empty() && call.back() == ' ') call.pop_back();
  return call;
}

// Where each mapped contact goes: a confirmation of a contact of the log is made there at once;
// everything else new is held in the matcher, to be added (*held: which mapped record each is).
bool Sort(BatchAdd& batch, ContactMatcher& matcher, const std::vector<Mapped>& mapped,
          ImportOutcome* out, std::vector<const Mapped*>* held,
          std::vector<std::pair<ContactRecord, ContactRecord>>* confirmed) {
  std::set<int32_t> marked;  // contacts of the log marked by this batch (the log shows it later)
  for (const Mapped& m : mapped) {
    const ContactRecord& c = m.contact.contact;
    ContactMatcher::Match match;
    bool error = false;
    const bool found = m.contact.confirms ? matcher.FindConfirmed(c, &match, &error)
                                          : matcher.FindSame(c, &match, &error);
    // Tested before found, so that a failed read is not taken for "not in the log" and added as a
    // new contact.
    if (error) {
      out->status = batch.Store().Failure("the log cannot be read");
      return false;
    }
    if (!found) {
      if (m.contact.confirms)
        out->unmatched.push_back({m.number, m.offset, TrimmedCall(c), "no contact in the log"});
      // Hold and held grow together, one entry each, so their sizes agree. A later record of the
      // same file can match a held contact; the match is then marked pending.
      matcher.Hold(c);
      held->push_back(&m);
      continue;
    }
    // Nothing to change: a plain repeat, a contact already at "Y", or one this batch has marked.
    // If a file confirms one logged contact twice, the first record puts its number in marked and
    // the second is counted in already, though the log still shows the old letter.
    if (!m.contact.confirms || match.contact.QslReceived() == "Y" ||
        (!match.pending && marked.count(match.recno) != 0)) {
      ++out->already;
      continue;
    }
    ContactRecord now = match.contact;
    now.SetPaddedQslReceived("Y");
    ++out->confirmed;
    // A held contact is not in the log yet, so its copy is changed in place. It needs no rewrite
    // and no recount, because it is added and counted later in its final state.
    if (match.pending) {
      matcher.Held()[match.index] = now;
      continue;
    }
    // Written with the batch's commit, so a confirmation is all-or-nothing with the rest.
    if (out->status = batch.Rewrite(match.recno, now, match.contact); !out->status.ok())
      return false;
    marked.insert(match.recno);
    // The pair is (now, old), the order in which recount takes its arguments.
    confirmed->emplace_back(now, match.contact);
  }
  return true;
}

}  // namespace

// The first line is present for every outcome, which ImportCommand relies on when it appends to
// it; the others appear only when they have something to tell.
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
                         const AdifReadRules& rules, const CountFn& count, const RecountFn& recount,
                         const StagedWritesFn& staged) {
  AdifFile file;
  // A parse failure returns before the batch exists, so the log is not opened at all.
  if (Status s = ParseAdif(text, &file); !s.ok()) {
    ImportOutcome out;
    out.status = s;
    return out;
  }
  return ImportRecords(fs, base, file.records, rules, count, recount, staged);
}

ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count, const RecountFn& recount,
                            const StagedWritesFn& staged) {
  ImportOutcome out;
  std::vector<Mapped> mapped = MapRecords(records, rules, &out);
  // With no accepted record the batch is never opened; the refusals are already in out.
  if (mapped.empty()) return out;
  BatchAdd batch(fs, base);
  if (out.status = batch.Open(mapped.size()); !out.status.ok()) return out;
  ContactMatcher matcher(batch.Store());
  // Points into mapped, which must therefore stay unchanged until the field notes have been
  // tallied at the end.
  std::vector<const Mapped*> held;
  std::vector<std::pair<ContactRecord, ContactRecord>> confirmed;  // now, old
  // Sort counts into this copy. On failure out is returned instead, still without confirmations or
  // repeats, so no undone work is reported.
  ImportOutcome sorted = out;
  if (!Sort(batch, matcher, mapped, &sorted, &held, &confirmed)) {
    out.status = sorted.status;
    return out;  // the batch is undone
  }
  // Added only after the whole file is sorted, since a later confirmation may still change a held
  // contact.
  for (const ContactRecord& c : matcher.Held())
    if (out.status = batch.Add(c); !out.status.ok()) return out;  // the batch is undone
  auto count_all = [&]() -> Status {
    if (count)
      for (const ContactRecord& c : matcher.Held())
        if (Status s = count(c); !s.ok()) return s;
    if (recount)
      for (const auto& [now, old] : confirmed)
        if (Status s = recount(now, old); !s.ok()) return s;
    return Status::Ok();
  };
  std::vector<drivers::JournalWrite> also;
  // The counters run before the commit so that their writes can join it. A failure in either step
  // returns with the batch unfinished, and contacts and totals stay as they were.
  if (staged) {
    if (out.status = count_all(); !out.status.ok()) return out;
    if (out.status = staged(&also); !out.status.ok()) return out;
  }
  out.status = batch.Finish(also);
  // Finish can report a failure although the batch was committed. In that case the results are
  // kept and returned together with the failed status.
  if (!out.status.ok() && !batch.Committed()) return out;  // undone: nothing of it happened
  sorted.status = out.status;
  out = std::move(sorted);
  // Includes the confirmations that matched nothing, as they were held and added too.
  out.stored = static_cast<int>(matcher.Held().size());
  // The field notes of the contacts stored (a merge changes only the QSL letter).
  for (const Mapped* m : held) {
    const AdifFieldNotes& notes = m->contact.notes;
    Tally(notes.filled, out.filled);
    Tally(notes.kept, out.kept);
    Tally(notes.cut, out.cut);
    Tally(notes.dropped, out.dropped);
  }
  // Without staged writes the counting follows the commit. A failure here shows in the status, but
  // the contacts remain stored; an earlier failure is not overwritten.
  if (!staged)
    if (Status s = count_all(); !s.ok() && out.status.ok()) out.status = s;
  return out;
}

// Each lambda keeps its own copy of country, but whatever that function refers to must outlive the
// rules. A record that cannot be read gives zone 0 or an empty name. country has to be set, as
// neither lambda tests it.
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
  // Shared ownership keeps the table, and the cache below, alive inside source.entity after this
  // function returns; copies of the source share both.
  auto dxcc = std::make_shared<DxccTable>();
  std::vector<uint8_t> bytes;
  if (fs.ReadAll(kCtyCsvPath, &bytes).ok()) dxcc->Parse(std::string(bytes.begin(), bytes.end()));
  // What a country number gives, found once per number: a log has a few hundred of them.
  struct OfCountry {
    int entity = 0;  // of the country's prefix, 0 when that names none (the call decides)
    std::string own_name, entity_name;
  };
  auto known = std::make_shared<std::unordered_map<int, OfCountry>>();
  AdifExportSource source;
  source.entity = [dxcc, known, country = std::move(country)](const ContactRecord& c,
                                                              AdifExportFields* out) {
    const int n = c.Country();
    // Returns with out untouched, so such a contact gets neither DXCC nor COUNTRY.
    if (n == kMarsCountry || n == kMaritimeCountry) return;
    // first is true only for a number not seen before. A failed lookup leaves its empty entry in
    // the cache and is not tried again. Since the map changes here, entity must not be called from
    // several threads at once.
    auto [at, first] = known->try_emplace(n);
    OfCountry& of = at->second;
    CountryRecord rec;
    if (first && n > 0 && country && country(n, &rec)) {
      of.own_name = rec.CountryName();
      // Reading the parent overwrites rec, so own_name is taken beforehand and the prefix used is
      // the parent's. When the parent cannot be read, entity stays 0 and the call decides.
      const int parent = ParentCountry(n);
      if (parent == 0 || country(parent, &rec))
        of.entity = dxcc->EntityOfPrimaryPrefix(rec.Prefix());
      if (of.entity != 0) of.entity_name = dxcc->NameOf(of.entity);
    }
    // The lookup by call is made per contact and not cached, because two contacts with the same
    // country number can have different calls.
    out->dxcc = of.entity != 0 ? of.entity : dxcc->EntityOfCall(c.Call());
    out->country_name = of.entity != 0   ? of.entity_name
                        : out->dxcc != 0 ? dxcc->NameOf(out->dxcc)
                                         : of.own_name;
  };
  // The call of the station's settings, else of an older station's MYCALL.TXT.
  StationSettings settings;
  // The older file is read when the settings cannot be read and also when they hold no call.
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

namespace {

// A run of slots read at once and the ADIF text of its live contacts, made by a worker.
struct ExportPiece {
  std::vector<uint8_t> slots;
  std::vector<AdifExportFields> entities;  // DXCC and COUNTRY, per slot
  std::string text;
  int count = 0;
};

// The worker owns p, which is moved in and handed back. From the shared source it reads only the
// two station strings and never calls entity, whose cache belongs to the reading thread.
ExportPiece FormatPiece(ExportPiece p, const AdifExportSource& source) {
  ContactRecord c;
  AdifExportFields extra;
  extra.station_call = source.station_call;
  extra.station_grid = source.station_grid;
  // Reserves a quarter more than the slots take, for example 500,000 bytes for 400,000, to save
  // regrowth while appending.
  p.text.reserve(p.slots.size() + p.slots.size() / 4);
  for (size_t i = 0, at = 0; at < p.slots.size(); ++i, at += kContactSize) {
    std::copy_n(p.slots.begin() + static_cast<long>(at), kContactSize, c.bytes.begin());
    if (c.DeleteMark() != 0) continue;
    extra.dxcc = p.entities[i].dxcc;
    // Swapped to avoid a copy; the name left behind in entities[i] is not read again.
    extra.country_name.swap(p.entities[i].country_name);
    p.text += AdifRecordText(c, extra);
    ++p.count;
  }
  return p;
}

}  // namespace

Status ExportAdif(LogStore& log, const AdifExportSource& source,
                  const std::function<Status(std::string_view)>& sink, int* written) {
  *written = 0;
  if (Status s = sink(AdifHeaderText()); !s.ok()) return s;
  // The log is read in order in large pieces; a few workers make the text of the pieces ahead
  // while this thread writes them out in order.
  constexpr int32_t kChunk = 4096;
  // hardware_concurrency may return 0 when the number is unknown, so the lower bound of 1 keeps
  // the queue limit below above zero.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::deque<std::future<ExportPiece>> ahead;
  auto write_front = [&]() -> Status {
    // Waits for the oldest piece even if later ones are ready, which keeps the output in slot
    // order.
    ExportPiece done = ahead.front().get();
    ahead.pop_front();
    *written += done.count;
    return sink(done.text);
  };
  Status result;
  // Slot 0 is skipped. With a SlotCount of 10,000 the runs start at 1, 4097 and 8193, and the last
  // holds 10,000 - 8193 = 1807 slots; with a count of 1 only the header is written.
  for (int32_t first = 1; result.ok() && first < log.SlotCount(); first += kChunk) {
    ExportPiece p;
    p.slots.resize(static_cast<size_t>(std::min(kChunk, log.SlotCount() - first)) * kContactSize);
    if (!log.ReadSlots(first, p.slots)) {
      result = log.Failure("the log cannot be read");
      break;
    }
    ContactRecord c;
    p.entities.resize(p.slots.size() / kContactSize);
    for (size_t i = 0, at = 0; at < p.slots.size(); ++i, at += kContactSize) {
      std::copy_n(p.slots.begin() + static_cast<long>(at), kContactSize, c.bytes.begin());
      // Resolved here and not in the worker; deleted slots keep a default entry so that the
      // indexes still line up with the slots.
      if (c.DeleteMark() == 0 && source.entity) source.entity(c, &p.entities[i]);
    }
    // source goes by reference, so it has to outlive the workers; every queued piece is waited for
    // before this function returns.
    ahead.push_back(std::async(std::launch::async, FormatPiece, std::move(p), std::cref(source)));
    // Limits the memory held by pieces ahead: with 8 workers the 17th queued piece makes this
    // thread write the oldest before it reads on.
    if (ahead.size() > 2 * workers) result = write_front();
  }
  while (!ahead.empty()) {
    Status s = write_front();
    // Keeps the first failure; a later status does not replace it.
    if (result.ok()) result = s;
  }
  return result;
}

}  // namespace mx
