#include "logdb/log_check.h"

#include <set>

#include "isam/isam_errors.h"
#include "isam/isam_file.h"
#include "isam/key_index.h"
#include "logdb/log_store.h"

namespace mx {
namespace {
constexpr size_t kMaxListed = 20;

void Fault(LogCheckReport* r, size_t* n, const std::string& text) {
  if ((*n)++ < kMaxListed) r->faults.push_back(text);
}
}  // namespace

LogCheckReport CheckLog(platform::FileSystem& fs, const std::string& base) {
  LogCheckReport r;
  LogStore log(fs, base);
  std::string detail;
  if (!log.OpenSnapshot(&detail)) {
    std::string why = detail == "it was not closed cleanly"
                          ? "it was not closed cleanly (the next open rebuilds it)"
                          : detail + " (" + drivers::IsamErrorText(log.IsamError()) + ")";
    r.faults.push_back(log.DataPath() + ": " + why);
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
