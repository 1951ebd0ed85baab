#include "logdb/log_check.h"

#include <set>

#include "isam/isam_errors.h"
#include "isam/isam_file.h"
#include "isam/key_index.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {
constexpr size_t kMaxListed = 20;

void Fault(LogCheckReport* r, size_t* n, const std::string& text) {
  if ((*n)++ < kMaxListed) r->faults.push_back(text);
}

// Why the log cannot be read as it stands. A batch of contacts (an import, a merge) stopped
// part-way leaves its journal beside the log, and the log reads as not closed cleanly until
// that is finished: the journal is the cause, and it decides what the contacts of the batch
// become. The check leaves both as they are; the logger's start and any other marantix-log
// command finish them.
std::string Unreadable(platform::FileSystem& fs, LogStore& log, const std::string& detail) {
  const std::string journal = log.JournalPath();
  const char* finisher = "the logger's next start or the next other marantix-log command";
  if (!log.WriterRunning()) {
    if (fs.Exists(journal))
      return "an import or merge was stopped after its commit (" + journal +
             " is there): " + finisher + " finishes it, every contact of it kept";
    if (fs.Exists(journal + ".OLD"))
      return "an import or merge was stopped before its commit (" + journal +
             ".OLD is there): " + finisher + " takes every contact of it off again";
  }
  if (detail == "it was not closed cleanly")
    return log.DataPath() + ": it was not closed cleanly (" + finisher + " rebuilds it)";
  return log.DataPath() + ": " + detail + " (" + drivers::IsamErrorText(log.IsamError()) + ")";
}
}  // namespace

LogCheckReport CheckLog(platform::FileSystem& fs, const std::string& base) {
  LogCheckReport r;
  LogStore log(fs, base);
  std::string detail;
  if (!log.OpenSnapshot(&detail)) {
    r.faults.push_back(Unreadable(fs, log, detail));
    return r;
  }
  drivers::IsamFileBlock& file = *log.FileBlock();
  r.slots = file.FileLen() - 1;
  r.live = file.UsedRecs();
  r.free = r.slots - r.live;
  r.in_use = file.Flagged();
  size_t n = 0;
  for (int k = 1; k <= kKeyCount; ++k) {
    std::set<std::pair<std::string, int32_t>> expected;
    ContactRecord c;
    for (int32_t rec = 1; rec <= r.slots; ++rec) {
      if (!file.GetRec(rec, c.bytes)) {
        Fault(&r, &n, log.DataPath() + ": slot " + std::to_string(rec) + " cannot be read");
        continue;
      }
      if (c.DeleteMark() == 0) expected.emplace(BuildKey(c, k), rec);
    }
    int e = file.Index().ForEach(k, [&](const drivers::KeyPosition& p) {
      if (expected.erase({p.text, p.recno}) == 0)
        Fault(&r, &n,
              "key " + std::to_string(k) + " of record " + std::to_string(p.recno) +
                  " is in the index but not in the data file");
      return true;
    });
    if (e) Fault(&r, &n, file.Paths().index + ": cannot be read");
    for (const auto& [text, rec] : expected)
      Fault(&r, &n,
            "key " + std::to_string(k) + " of record " + std::to_string(rec) +
                " is missing from the index");
  }
  if (n > kMaxListed) r.faults.push_back("... " + std::to_string(n - kMaxListed) + " more");
  r.consistent = n == 0;
  return r;
}

}  // namespace mx
