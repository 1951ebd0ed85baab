#include "isam/isam_rebuild.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "isam/data_file.h"
#include "isam/isam_errors.h"
#include "isam/key_index.h"

namespace mx::drivers {
namespace {
namespace H = data_header;

constexpr size_t kChunkSlots = 4096;  // slots read or written per call

// Notes the platform failure behind error in *cause; returns error (kIsamOk when s is ok).
int Check(const Status& s, int error, Status* cause) {
  if (s.ok()) return kIsamOk;
  *cause = s;
  return error;
}

std::string WithExtension(const std::string& data_path, const std::string& ext) {
  std::string base = data_path.substr(0, data_path.size() - 4);  // drops ".DAT"
  std::string dir = platform::DirName(base);
  return platform::ResolveFileName(dir, base.substr(dir.size()) + ext);
}

// Writes a new data file slot by slot: header first (flag set), slots buffered in chunks,
// the final counts on Finish, made durable.
class SlotWriter {
 public:
  SlotWriter(platform::FileSystem& fs, int slot_length, int key_count, Status* cause)
      : fs_(fs), cause_(cause), len_(static_cast<size_t>(slot_length)), header_(len_, 0) {
    PutI32(header_, H::kFirstFree, kNoFreeSlot);
    PutI32(header_, H::kSlotLength, slot_length);
    PutI32(header_, H::kKeyCount, key_count);
    PutU8(header_, H::kUnsaved, 1);
  }
  int Start(const std::string& path) {
    if (int e =
            Check(fs_.Open(path, platform::OpenMode::kCreateTruncate, &file_), kErrCreate, cause_))
      return e;
    return Check(file_->WriteAt(0, header_), kErrDataWrite, cause_);
  }
  int Add(std::span<const uint8_t> slot) {
    buf_.insert(buf_.end(), slot.begin(), slot.end());
    buf_.resize(buf_.size() + len_ - slot.size(), 0);
    PutI32(std::span<uint8_t>(buf_).subspan(buf_.size() - len_), 0, 0);
    ++count_;
    return buf_.size() >= kChunkSlots * len_ ? Drain() : kIsamOk;
  }
  int Finish() {
    if (int e = Drain()) return e;
    PutI32(header_, H::kSlotCount, count_);
    if (int e = Check(file_->WriteAt(0, header_), kErrDataWrite, cause_)) return e;
    return Check(file_->Sync(), kErrDataSync, cause_);
  }
  int32_t Count() const { return count_; }

 private:
  int Drain() {
    if (buf_.empty()) return kIsamOk;
    uint64_t at = (static_cast<uint64_t>(count_) - buf_.size() / len_ + 1) * len_;
    Status s = file_->WriteAt(at, buf_);
    buf_.clear();
    return Check(s, kErrDataWrite, cause_);
  }

  platform::FileSystem& fs_;
  Status* cause_;
  size_t len_;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> buf_;
  std::unique_ptr<platform::File> file_;
  int32_t count_ = 0;
};

// A slot of nothing but zero bytes is a hole a power cut left in the file (a later append
// reached the disk before an earlier one did), never a record.
bool IsHole(std::span<const uint8_t> slot) {
  return std::all_of(slot.begin(), slot.end(), [](uint8_t b) { return b == 0; });
}

// Calls visit(slot number, bytes) for slots 1..slots-1 of a file, read in chunks.
int ForEachSlot(platform::File& f, size_t len, uint64_t slots,
                const std::function<int(int32_t, std::span<const uint8_t>)>& visit, Status* cause) {
  std::vector<uint8_t> buf;
  for (uint64_t first = 1; first < slots; first += kChunkSlots) {
    uint64_t n = std::min<uint64_t>(kChunkSlots, slots - first);
    buf.resize(n * len);
    size_t got = 0;
    Status s = f.ReadAt(first * len, buf, &got);
    if (s.ok() && got != buf.size())
      s = Status::Error(StatusCode::kCorrupt,
                        "the data file ended before slot " + std::to_string(first + got / len));
    if (int e = Check(s, kErrDataRead, cause)) return e;
    for (uint64_t i = 0; i < n; ++i) {
      std::span<const uint8_t> slot(buf.data() + i * len, len);
      if (int e = visit(static_cast<int32_t>(first + i), slot)) return e;
    }
  }
  return kIsamOk;
}

// Readers of the log wait from here on: the data file is about to be rewritten under an index
// that will no longer describe it. An index that cannot be opened is no reader's either.
void StopReaders(const PairPaths& paths, const KeyTable& keys) {
  std::unique_ptr<KeyIndex> old;
  if (KeyIndex::Open(paths.index, KeyMaxLengths(keys), false, &old) == kIsamOk)
    (void)old->BeginChange();
}

// Builds every key of every record of a freshly written data file into a new index, makes it
// durable, then clears the data file's flag.
int BuildIndex(platform::FileSystem& fs, const PairPaths& paths, int slot_length,
               const KeyTable& keys, int32_t count, const KeyBuilder& build_key,
               const RebuildProgressFn& progress, Status* cause) {
  // A reader still on the old index keeps its file and its lock file; the new one starts
  // afresh, its change number odd until it is whole.
  if (fs.Exists(paths.index)) {
    if (int e = Check(fs.Remove(paths.index), kErrCreate, cause)) return e;
  }
  std::string lock = KeyIndex::LockFilePath(paths.index);
  if (fs.Exists(lock)) {
    if (int e = Check(fs.Remove(lock), kErrCreate, cause)) return e;
  }
  std::unique_ptr<KeyIndex> index;
  if (int e = KeyIndex::Open(paths.index, KeyMaxLengths(keys), true, &index, cause)) return e;
  std::unique_ptr<platform::File> f;
  if (int e = Check(fs.Open(paths.data, platform::OpenMode::kReadWrite, &f), kErrDataOpen, cause))
    return e;
  // One pass reads each record once and builds all its keys; the keys' sorts then run side by
  // side (each on its own batch), and the index takes them in order.
  size_t len = static_cast<size_t>(slot_length);
  int nkeys = static_cast<int>(keys.size());
  std::vector<KeyIndex::Batch> batches;
  for (int k = 1; k <= nkeys; ++k) batches.push_back(index->NewBatch(k));
  int e = ForEachSlot(
      *f, len, static_cast<uint64_t>(count) + 1,
      [&](int32_t recno, std::span<const uint8_t> slot) {
        for (int k = 1; k <= nkeys; ++k) {
          batches[k - 1].Add(build_key(slot, k), recno);
          if (progress) progress(k, recno);
        }
        return kIsamOk;
      },
      cause);
  if (e) return e;
  {
    std::vector<std::thread> sorters;
    for (KeyIndex::Batch& b : batches) sorters.emplace_back([&b] { b.Sort(); });
    for (std::thread& t : sorters) t.join();
  }
  e = kIsamOk;
  for (KeyIndex::Batch& b : batches)
    if (!e) e = index->Load(b);
  if (!e) e = index->WriteStamp(IndexStamp{kNoFreeSlot, 0, count});
  if (!e) e = index->EndChange();
  if (!e) e = index->Sync();
  if (e) {
    if (e == kErrIndexIo) *cause = index->Failure();
    return e;
  }
  index.reset();
  uint8_t clear = 0;
  if (int err =
          Check(f->WriteAt(H::kUnsaved, std::span<const uint8_t>(&clear, 1)), kErrDataWrite, cause))
    return err;
  return Check(f->Sync(), kErrDataSync, cause);
}

}  // namespace

int IsamRebuild(platform::FileSystem& fs, const std::string& name, int slot_length,
                const KeyTable& keys, const KeyBuilder& build_key,
                const RebuildProgressFn& progress, std::string* detail, Status* cause) {
  std::string scratch;
  if (!detail) detail = &scratch;
  Status no_cause;
  if (!cause) cause = &no_cause;
  PairPaths paths = PathsOf(name);
  std::string save = WithExtension(paths.data, ".SAV");
  bool from_save = fs.Exists(save);
  std::string source = from_save ? save : paths.data;
  {
    // Check the source as an open would, without changing a byte of it.
    std::unique_ptr<DataFile> check;
    int e = DataFile::Open(fs, source, slot_length, static_cast<int>(keys.size()), true, &check,
                           detail, cause);
    if (e) {
      *detail = source + ": " + *detail;
      return e;
    }
  }
  std::string dir = platform::DirName(paths.data);
  StopReaders(paths, keys);
  if (!from_save) {
    Status s = fs.Rename(paths.data, save);
    if (s.ok()) s = fs.SyncDir(dir);
    if (int e = Check(s, kErrRename, cause)) return e;
  }
  std::unique_ptr<platform::File> src;
  uint64_t size = 0;
  Status s = fs.Open(save, platform::OpenMode::kRead, &src);
  if (s.ok()) s = src->Size(&size);
  if (int e = Check(s, kErrSaveFile, cause)) return e;
  size_t len = static_cast<size_t>(slot_length);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), cause);
  int e = out.Start(paths.data);
  if (!e)
    e = ForEachSlot(
        *src, len, size / len,
        [&](int32_t slotno, std::span<const uint8_t> slot) {
          int err = GetI32(slot, 0) == 0 && !IsHole(slot) ? out.Add(slot) : kIsamOk;
          if (progress) progress(0, slotno);
          return err;
        },
        cause);
  if (!e) e = out.Finish();
  if (!e) e = Check(fs.SyncDir(dir), kErrDataSync, cause);
  if (e) return e;  // the .SAV stays: the next rebuild starts from it again
  src.reset();
  s = fs.Remove(save);
  if (s.ok()) s = fs.SyncDir(dir);
  if (int err = Check(s, kErrSaveFile, cause)) return err;
  return BuildIndex(fs, paths, slot_length, keys, out.Count(), build_key, progress, cause);
}

int IsamReorganise(platform::FileSystem& fs, const std::string& name, int old_slot_length,
                   int slot_length, const KeyTable& keys, const RecordConverter& convert,
                   const KeyBuilder& build_key, std::string* detail, Status* cause) {
  std::string scratch;
  if (!detail) detail = &scratch;
  Status no_cause;
  if (!cause) cause = &no_cause;
  PairPaths paths = PathsOf(name);
  std::unique_ptr<platform::File> src;
  uint64_t size = 0;
  if (!fs.Exists(paths.data)) {
    *detail = paths.data + " does not exist";
    return kErrDataMissing;
  }
  Status s = fs.Open(paths.data, platform::OpenMode::kRead, &src);
  if (s.ok()) s = src->Size(&size);
  if (int e = Check(s, kErrDataOpen, cause)) return e;
  size_t old_len = static_cast<size_t>(old_slot_length);
  if (old_len == 0 || size % old_len != 0 || size == 0) {
    *detail = paths.data + ": its size of " + std::to_string(size) +
              " bytes is not a whole number of " + std::to_string(old_slot_length) + "-byte slots";
    return kErrOldSize;
  }
  std::string tmp = WithExtension(paths.data, ".TMP");
  StopReaders(paths, keys);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), cause);
  std::vector<uint8_t> record(static_cast<size_t>(slot_length));
  int e = out.Start(tmp);
  if (!e)
    e = ForEachSlot(
        *src, old_len, size / old_len,
        [&](int32_t, std::span<const uint8_t> slot) {
          std::fill(record.begin(), record.end(), 0);
          return convert(slot, record) ? out.Add(record) : kIsamOk;
        },
        cause);
  if (!e) e = out.Finish();
  src.reset();
  std::string dir = platform::DirName(paths.data);
  if (!e) {
    s = fs.Rename(tmp, paths.data);
    if (s.ok()) s = fs.SyncDir(dir);
    e = Check(s, kErrRename, cause);
  }
  if (e) {
    (void)fs.Remove(tmp);
    return e;
  }
  return BuildIndex(fs, paths, slot_length, keys, out.Count(), build_key, nullptr, cause);
}

namespace {

// Reads slots 1..slots-1 of a file that may have bad places: a chunk that fails is read again
// slot by slot, and a slot that still fails is handed to visit with its failure.
void ForEachSlotTolerant(
    platform::File& f, size_t len, uint64_t slots,
    const std::function<void(int32_t, std::span<const uint8_t>, const Status&)>& visit) {
  std::vector<uint8_t> buf;
  for (uint64_t first = 1; first < slots; first += kChunkSlots) {
    uint64_t n = std::min<uint64_t>(kChunkSlots, slots - first);
    buf.resize(n * len);
    size_t got = 0;
    bool whole = f.ReadAt(first * len, buf, &got).ok() && got == buf.size();
    for (uint64_t i = 0; i < n; ++i) {
      std::span<uint8_t> slot(buf.data() + i * len, len);
      Status s;
      if (!whole) {
        s = f.ReadAt((first + i) * len, slot, &got);
        if (s.ok() && got != len)
          s = Status::Error(StatusCode::kCorrupt, "the file ends inside it");
      }
      visit(static_cast<int32_t>(first + i), slot, s);
    }
  }
}

}  // namespace

int IsamSalvage(platform::FileSystem& fs, const std::string& source, const std::string& dest,
                int slot_length, const KeyTable& keys, const SlotSorter& sort,
                const KeyBuilder& build_key, SalvageReport* report, Status* cause) {
  Status no_cause;
  if (!cause) cause = &no_cause;
  *report = SalvageReport{};
  PairPaths paths = PathsOf(dest);
  if (fs.Exists(paths.data)) {
    *cause = Status::Error(StatusCode::kInvalid, paths.data + " is already there");
    return kErrCreate;
  }
  std::unique_ptr<platform::File> src;
  uint64_t size = 0;
  Status s = fs.Open(source, platform::OpenMode::kRead, &src);
  if (s.ok()) s = src->Size(&size);
  if (int e = Check(s, kErrDataOpen, cause)) return e;
  size_t len = static_cast<size_t>(slot_length);
  std::vector<uint8_t> header(len, 0);
  size_t got = 0;
  if (src->ReadAt(0, header, &got).ok() && got >= H::kMinSize) {
    (void)CheckHeader(DecodeHeader(header), size, slot_length, static_cast<int>(keys.size()), false,
                      &report->header_fault);
  } else {
    report->header_fault = "the header cannot be read";
  }
  report->slots = static_cast<int32_t>(size / len == 0 ? 0 : size / len - 1);
  report->torn_bytes = size % len;
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), cause);
  int e = out.Start(paths.data);
  ForEachSlotTolerant(*src, len, size / len,
                      [&](int32_t slotno, std::span<const uint8_t> slot, const Status& read) {
                        std::string why = read.message();
                        SalvageSlot kind =
                            read.ok() ? sort(slotno, slot, &why) : SalvageSlot::kDamaged;
                        if (kind == SalvageSlot::kKeep && !e) {
                          e = out.Add(slot);
                          ++report->kept;
                        } else if (kind == SalvageSlot::kDeleted) {
                          ++report->deleted;
                        } else if (kind == SalvageSlot::kDamaged) {
                          report->damaged.push_back("slot " + std::to_string(slotno) + ": " + why);
                        }
                      });
  if (!e) e = out.Finish();
  if (!e) e = Check(fs.SyncDir(platform::DirName(paths.data)), kErrDataSync, cause);
  if (!e) e = BuildIndex(fs, paths, slot_length, keys, out.Count(), build_key, nullptr, cause);
  if (e) {
    (void)fs.Remove(paths.data);  // nothing half made is left beside the damaged file
    (void)fs.Remove(paths.index);
  }
  return e;
}

}  // namespace mx::drivers
