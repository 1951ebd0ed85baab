/*
 * Reads another log's data file, filters out contacts the station's log already has, and adds the
 * rest as one batch. RunMerge does the filtering while the log is open, closes it for the batch,
 * and reopens it afterwards whether or not the batch succeeded. The totals are staged alongside
 * and handed to the batch's final step, so contacts and counts are stored together.
 */
#include "modules/merge.h"

#include <cstring>
#include <set>

#include "base/bytes.h"
#include "base/unwind.h"
#include "logdb/batch_add.h"
#include "logdb/log_store.h"
#include "modules/module_prompt.h"
#include "modules/staged_totals.h"
#include "modules/transfer_module.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/country_tally_table.h"

namespace mx {

Status ReadLogDataFile(std::span<const uint8_t> bytes, std::vector<ContactRecord>* out) {
  out->clear();
  // The first slot is a header that holds the record size itself, which serves as the check that
  // the layout matches.
  if (bytes.size() < kContactSize || GetI32(bytes, 12) != static_cast<int32_t>(kContactSize))
    return Status::Error(StatusCode::kCorrupt, "not a Marantix log data file");
  // Division drops a partial slot at the end, and the header is subtracted: 11 full slots and a
  // fragment give 10.
  const int64_t whole = static_cast<int64_t>(bytes.size() / kContactSize) - 1;
  const int32_t slots = GetI32(bytes, 8);
  const bool unsaved = bytes[20] != 0;
  if (!unsaved && (slots < 0 || slots > whole))
    return Status::Error(StatusCode::kCorrupt, "the log data file is shorter than its slot count");
  // The header's slot count is used only when the unsaved flag is clear; otherwise the file size
  // sets the limit.
  const int64_t last = unsaved ? whole : slots;
  for (int64_t r = 1; r <= last; ++r) {
    ContactRecord c;
    std::memcpy(c.bytes.data(), bytes.data() + r * kContactSize, kContactSize);
    if (c.DeleteMark() == 0) out->push_back(c);
  }
  return Status::Ok();
}

namespace {

// The compared fields (Date to Country) as one text.
std::string Fields(const ContactRecord& c) {
  return std::string(reinterpret_cast<const char*>(c.bytes.data()) + contact_layout::kDate,
                     contact_layout::kReserved - contact_layout::kDate);
}

bool InLog(LogStore& log, const ContactRecord& c) {
  // Equal keys only narrow the search; ContactsDiffer then decides whether a contact is really the
  // same.
  std::string key = BuildKey(c, 1);
  std::vector<std::pair<int32_t, ContactRecord>> same;
  if (!log.ListContacts(1, key, key, 10000, &same)) return false;
  for (const auto& [recno, other] : same)
    if (!ContactsDiffer(c, other)) return true;
  return false;
}

}  // namespace

std::vector<ContactRecord> NewContacts(LogStore& log, const std::vector<ContactRecord>& other) {
  std::vector<ContactRecord> out;
  std::set<std::string> seen;
  for (const ContactRecord& c : other) {
    // The insert runs first, so a repeat is dropped without another search of the log.
    if (!seen.insert(Fields(c)).second || InLog(log, c)) continue;
    out.push_back(c);
  }
  return out;
}

void RunMerge(Station& station, int /*country*/) {
  if (!station.log || !station.log->IsOpen()) return;
  auto name =
      AskText(station, "Merge another log", "Data file of the other log (MARANTIX.DAT)", 60, false);
  if (!name || name->empty()) return;
  std::string path = platform::DosToPosix(*name);
  if (path.back() == '/') path += "MARANTIX.DAT";
  path = platform::ResolveFileName(platform::DirName(path),
                                   path.substr(platform::DirName(path).size()));
  if (path == station.log->DataPath()) return TellOperator(station, "That is the log itself.");
  std::vector<uint8_t> bytes;
  std::vector<ContactRecord> other;
  Status s = station.platform.fs.ReadAll(path, &bytes);
  if (s.ok()) s = ReadLogDataFile(bytes, &other);
  if (!s.ok()) return TellOperator(station, path + " cannot be merged: " + s.message());
  // Has to come before CloseLogStore, because it searches the open log.
  std::vector<ContactRecord> fresh = NewContacts(*station.log, other);
  // The contacts are counted before the commit and committed with their counts.
  StagedTotals totals(station);
  int added = 0;
  // Opened while the log is still open, so this early return leaves the station as it was.
  if (Status t = totals.Open(); !t.ok()) {
    TellOperator(station, "Nothing merged: " + t.message());
    return;
  }
  station.log->CloseLogStore();
  {
    // The enclosing block destroys the batch before the log is reopened.
    BatchAdd batch(station.platform.fs, station.log->Base());
    Status r = batch.Open(fresh.size());
    for (size_t i = 0; r.ok() && i < fresh.size(); ++i) r = batch.Add(fresh[i]);
    for (size_t i = 0; r.ok() && i < fresh.size(); ++i) r = totals.Count(fresh[i]);
    std::vector<drivers::JournalWrite> counts;
    if (r.ok()) r = totals.Writes(&counts);
    // All or nothing, the counts with the contacts.
    if (r.ok() && !fresh.empty()) r = batch.Finish(counts);
    // The commit state decides the count, not r, so an error reported after the commit still shows
    // the contacts as added.
    if (batch.Committed()) added = static_cast<int>(fresh.size());
    if (!r.ok()) s = r;
  }
  ReopenStationLog(station);
  if (added > 0) EndOnIoError(totals.Reload());
  // With 50 contacts read and 12 new, the text is "12 contacts added, 38 already in the log";
  // repeats within the other file are among the 38.
  std::string summary = std::to_string(added) + " contacts added, " +
                        std::to_string(other.size() - fresh.size()) + " already in the log";
  if (!s.ok()) summary += ". " + s.message();
  TellOperator(station, summary);
}

}  // namespace mx
