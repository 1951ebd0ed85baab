#include "isam/isam_rebuild.h"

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

std::string WithExtension(const std::string& data_path, const std::string& ext) {
  std::string base = data_path.substr(0, data_path.size() - 4);  // drops ".DAT"
  std::string dir = platform::DirName(base);
  return platform::ResolveFileName(dir, base.substr(dir.size()) + ext);
}

// Writes a new data file slot by slot: header first (flag set), slots buffered in chunks,
// the final counts on Finish, made durable.
class SlotWriter {
 public:
  SlotWriter(platform::FileSystem& fs, int slot_length, int key_count)
      : fs_(fs), len_(static_cast<size_t>(slot_length)), header_(len_, 0) {
    PutI32(header_, H::kFirstFree, kNoFreeSlot);
    PutI32(header_, H::kSlotLength, slot_length);
    PutI32(header_, H::kKeyCount, key_count);
    PutU8(header_, H::kUnsaved, 1);
  }
  int Start(const std::string& path) {
    if (!fs_.Open(path, platform::OpenMode::kCreateTruncate, &file_).ok()) return kErrCreate;
    return file_->WriteAt(0, header_).ok() ? kIsamOk : kErrDataWrite;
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
    if (!file_->WriteAt(0, header_).ok()) return kErrDataWrite;
    return file_->Sync().ok() ? kIsamOk : kErrDataSync;
  }
  int32_t Count() const { return count_; }

 private:
  int Drain() {
    if (buf_.empty()) return kIsamOk;
    uint64_t at = (static_cast<uint64_t>(count_) - buf_.size() / len_ + 1) * len_;
    bool ok = file_->WriteAt(at, buf_).ok();
    buf_.clear();
    return ok ? kIsamOk : kErrDataWrite;
  }

  platform::FileSystem& fs_;
  size_t len_;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> buf_;
  std::unique_ptr<platform::File> file_;
  int32_t count_ = 0;
};

// Calls visit(slot number, bytes) for slots 1..slots-1 of a file, read in chunks.
int ForEachSlot(platform::File& f, size_t len, uint64_t slots,
                const std::function<int(int32_t, std::span<const uint8_t>)>& visit) {
  std::vector<uint8_t> buf;
  for (uint64_t first = 1; first < slots; first += kChunkSlots) {
    uint64_t n = std::min<uint64_t>(kChunkSlots, slots - first);
    buf.resize(n * len);
    size_t got = 0;
    if (!f.ReadAt(first * len, buf, &got).ok() || got != buf.size()) return kErrDataRead;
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
               const RebuildProgressFn& progress) {
  // A reader still on the old index keeps its file and its lock file; the new one starts
  // afresh, its change number odd until it is whole.
  if (fs.Exists(paths.index) && !fs.Remove(paths.index).ok()) return kErrCreate;
  std::string lock = KeyIndex::LockFilePath(paths.index);
  if (fs.Exists(lock) && !fs.Remove(lock).ok()) return kErrCreate;
  std::unique_ptr<KeyIndex> index;
  if (int e = KeyIndex::Open(paths.index, KeyMaxLengths(keys), true, &index)) return e;
  std::unique_ptr<platform::File> f;
  if (!fs.Open(paths.data, platform::OpenMode::kReadWrite, &f).ok()) return kErrDataOpen;
  // One pass reads each record once and builds all its keys; the keys' sorts then run side by
  // side (each on its own batch), and the index takes them in order.
  size_t len = static_cast<size_t>(slot_length);
  int nkeys = static_cast<int>(keys.size());
  std::vector<KeyIndex::Batch> batches;
  for (int k = 1; k <= nkeys; ++k) batches.push_back(index->NewBatch(k));
  int e = ForEachSlot(*f, len, static_cast<uint64_t>(count) + 1,
                      [&](int32_t recno, std::span<const uint8_t> slot) {
                        for (int k = 1; k <= nkeys; ++k) {
                          batches[k - 1].Add(build_key(slot, k), recno);
                          if (progress) progress(k, recno);
                        }
                        return kIsamOk;
                      });
  if (e) return e;
  {
    std::vector<std::thread> sorters;
    for (KeyIndex::Batch& b : batches) sorters.emplace_back([&b] { b.Sort(); });
    for (std::thread& t : sorters) t.join();
  }
  for (KeyIndex::Batch& b : batches)
    if (int err = index->Load(b)) return err;
  if (int e = index->WriteStamp(IndexStamp{kNoFreeSlot, 0, count})) return e;
  if (int e = index->EndChange()) return e;
  if (int e = index->Sync()) return e;
  index.reset();
  uint8_t clear = 0;
  if (!f->WriteAt(H::kUnsaved, std::span<const uint8_t>(&clear, 1)).ok()) return kErrDataWrite;
  return f->Sync().ok() ? kIsamOk : kErrDataSync;
}

}  // namespace

int IsamRebuild(platform::FileSystem& fs, const std::string& name, int slot_length,
                const KeyTable& keys, const KeyBuilder& build_key,
                const RebuildProgressFn& progress, std::string* detail) {
  std::string scratch;
  if (!detail) detail = &scratch;
  PairPaths paths = PathsOf(name);
  std::string save = WithExtension(paths.data, ".SAV");
  bool from_save = fs.Exists(save);
  std::string source = from_save ? save : paths.data;
  {
    // Check the source as an open would, without changing a byte of it.
    std::unique_ptr<DataFile> check;
    int e = DataFile::Open(fs, source, slot_length, static_cast<int>(keys.size()), true, &check,
                           detail);
    if (e) {
      *detail = source + ": " + *detail;
      return e;
    }
  }
  std::string dir = platform::DirName(paths.data);
  StopReaders(paths, keys);
  if (!from_save) {
    if (!fs.Rename(paths.data, save).ok() || !fs.SyncDir(dir).ok()) return kErrRename;
  }
  std::unique_ptr<platform::File> src;
  uint64_t size = 0;
  if (!fs.Open(save, platform::OpenMode::kRead, &src).ok() || !src->Size(&size).ok())
    return kErrSaveFile;
  size_t len = static_cast<size_t>(slot_length);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()));
  int e = out.Start(paths.data);
  if (!e)
    e = ForEachSlot(*src, len, size / len, [&](int32_t slotno, std::span<const uint8_t> slot) {
      int err = GetI32(slot, 0) == 0 ? out.Add(slot) : kIsamOk;
      if (progress) progress(0, slotno);
      return err;
    });
  if (!e) e = out.Finish();
  if (!e && !fs.SyncDir(dir).ok()) e = kErrDataSync;
  if (e) return e;  // the .SAV stays: the next rebuild starts from it again
  src.reset();
  if (!fs.Remove(save).ok() || !fs.SyncDir(dir).ok()) return kErrSaveFile;
  return BuildIndex(fs, paths, slot_length, keys, out.Count(), build_key, progress);
}

int IsamReorganise(platform::FileSystem& fs, const std::string& name, int old_slot_length,
                   int slot_length, const KeyTable& keys, const RecordConverter& convert,
                   const KeyBuilder& build_key, std::string* detail) {
  std::string scratch;
  if (!detail) detail = &scratch;
  PairPaths paths = PathsOf(name);
  std::unique_ptr<platform::File> src;
  uint64_t size = 0;
  if (!fs.Exists(paths.data)) {
    *detail = paths.data + " does not exist";
    return kErrDataMissing;
  }
  if (!fs.Open(paths.data, platform::OpenMode::kRead, &src).ok() || !src->Size(&size).ok())
    return kErrDataOpen;
  size_t old_len = static_cast<size_t>(old_slot_length);
  if (old_len == 0 || size % old_len != 0 || size == 0) {
    *detail = paths.data + ": its size of " + std::to_string(size) +
              " bytes is not a whole number of " + std::to_string(old_slot_length) + "-byte slots";
    return kErrOldSize;
  }
  std::string tmp = WithExtension(paths.data, ".TMP");
  StopReaders(paths, keys);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()));
  std::vector<uint8_t> record(static_cast<size_t>(slot_length));
  int e = out.Start(tmp);
  if (!e)
    e = ForEachSlot(*src, old_len, size / old_len, [&](int32_t, std::span<const uint8_t> slot) {
      std::fill(record.begin(), record.end(), 0);
      return convert(slot, record) ? out.Add(record) : kIsamOk;
    });
  if (!e) e = out.Finish();
  src.reset();
  std::string dir = platform::DirName(paths.data);
  if (!e && (!fs.Rename(tmp, paths.data).ok() || !fs.SyncDir(dir).ok())) e = kErrRename;
  if (e) {
    (void)fs.Remove(tmp);
    return e;
  }
  return BuildIndex(fs, paths, slot_length, keys, out.Count(), build_key, nullptr);
}

}  // namespace mx::drivers
