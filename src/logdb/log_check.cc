#include "logdb/log_check.h"

#include <set>

#include "isam/data_file.h"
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
  drivers::PairPaths paths = drivers::PathsOf(base);
  std::unique_ptr<drivers::DataFile> data;
  std::string detail;
  int e = drivers::DataFile::Open(fs, paths.data, kLogSlotLength, kKeyCount, true, &data, &detail);
  if (e) {
    r.faults.push_back(paths.data + ": " + detail + " (" + drivers::IsamErrorText(e) + ")");
    return r;
  }
  const drivers::DataHeader& h = data->Header();
  r.slots = h.slot_count;
  r.free = h.free_count;
  r.live = data->LiveCount();
  if (h.unsaved) {
    r.faults.push_back(paths.data + ": it was not closed cleanly (the next open rebuilds it)");
    return r;
  }
  std::vector<int> max;
  for (const drivers::KeyDescriptor& k : LogKeyTable()) max.push_back(k.max_length);
  std::unique_ptr<drivers::KeyIndex> index;
  if (drivers::KeyIndex::Open(paths.index, max, false, &index)) {
    r.faults.push_back(paths.index + ": missing or not an index");
    return r;
  }
  std::vector<int> built;
  if (index->ReadCompositions(&built) != drivers::kIsamOk ||
      built != drivers::Compositions(LogKeyTable())) {
    r.faults.push_back(paths.index +
                       ": built with keys of an earlier composition (the next open rebuilds it)");
    return r;
  }
  size_t n = 0;
  for (int k = 1; k <= kKeyCount; ++k) {
    std::set<std::pair<std::string, int32_t>> expected;
    ContactRecord c;
    for (int32_t rec = 1; rec <= h.slot_count; ++rec) {
      if (data->ReadSlot(rec, c.bytes)) {
        Fault(&r, &n, paths.data + ": slot " + std::to_string(rec) + " cannot be read");
        continue;
      }
      if (c.DeleteMark() == 0) expected.emplace(BuildKey(c, k), rec);
    }
    e = index->ForEach(k, [&](const drivers::KeyPosition& p) {
      if (expected.erase({p.text, p.recno}) == 0)
        Fault(&r, &n,
              "key " + std::to_string(k) + " of record " + std::to_string(p.recno) +
                  " is in the index but not in the data file");
      return true;
    });
    if (e) Fault(&r, &n, paths.index + ": cannot be read");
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
