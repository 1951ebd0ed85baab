#include "isam/isam_rebuild.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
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

// The keys of the records a new data file receives, built while its chunks are written. With
// side_by_side each key has a thread of its own, which also sorts the key's entries once the
// last chunk is in (build_key is then called from several threads at once); else they are
// built on the caller's thread.
class KeyBuilding {
 public:
  KeyBuilding(const KeyTable& keys, const KeyBuilder& build_key, size_t slot_length,
              bool side_by_side, size_t expected)
      : build_key_(build_key), len_(slot_length), done_(keys.size(), 0) {
    for (size_t k = 1; k <= keys.size(); ++k) {
      batches_.emplace_back(static_cast<int>(k), keys[k - 1].max_length);
      batches_.back().Reserve(expected);
    }
    if (side_by_side)
      for (size_t k = 0; k < keys.size(); ++k) builders_.emplace_back([this, k] { Build(k); });
  }
  ~KeyBuilding() {
    Close(true);
    for (std::thread& t : builders_) t.join();
  }

  // Records first, first + 1, ... as whole slots; takes *bytes and leaves a spare buffer there.
  void Add(int32_t first, std::vector<uint8_t>* bytes) {
    spans_.emplace_back(first, static_cast<int32_t>(bytes->size() / len_));
    if (builders_.empty()) {
      for (size_t k = 0; k < batches_.size(); ++k) BuildChunk(k, first, *bytes);
      bytes->clear();
      return;
    }
    std::unique_lock<std::mutex> lock(mu_);
    // A bounded lead: the builders run behind the writes by at most this many chunks.
    room_.wait(lock, [this] { return chunks_.size() < kChunksAhead; });
    chunks_.push_back(Chunk{first, std::move(*bytes)});
    *bytes = TakeSpare();
    work_.notify_all();
  }

  // The batch of a key whose entries are all built and sorted (the first such not yet taken),
  // waited for while progress(key, recno) is told on this thread as the records' keys are
  // done; nullptr once every key was taken. Keys come in the order their sorts end, so the
  // index can take one while the others still sort.
  KeyIndex::Batch* NextSorted(const RebuildProgressFn& progress) {
    if (taken_ == batches_.size()) return nullptr;
    if (builders_.empty()) {
      KeyIndex::Batch& b = batches_[taken_++];
      b.Sort();
      if (taken_ == batches_.size()) Tell(spans_.size(), progress);
      return &b;
    }
    Close(false);
    std::unique_lock<std::mutex> lock(mu_);
    size_t key = 0;
    for (;;) {
      size_t upto = dropped_;  // chunks every key is done with
      bool ready = finished_.size() > taken_;
      if (ready) key = finished_[taken_];
      lock.unlock();
      Tell(upto, progress);
      if (ready) break;
      lock.lock();
      room_.wait(lock, [&] { return dropped_ > upto || finished_.size() > taken_; });
    }
    if (++taken_ == batches_.size()) {
      for (std::thread& t : builders_) t.join();
      builders_.clear();
    }
    return &batches_[key];
  }

 private:
  static constexpr size_t kChunksAhead = 32;
  struct Chunk {
    int32_t first;
    std::vector<uint8_t> bytes;
  };

  void BuildChunk(size_t k, int32_t first, const std::vector<uint8_t>& bytes) {
    int key = static_cast<int>(k + 1);
    std::span<const uint8_t> all(bytes);
    for (size_t at = 0; at < bytes.size(); at += len_)
      batches_[k].Add(build_key_(all.subspan(at, len_), key),
                      first + static_cast<int32_t>(at / len_));
  }

  // A builder thread: key k of every chunk in order, then its sort.
  void Build(size_t k) {
    bool stopped = false;
    for (size_t i = 0;; ++i) {
      const Chunk* c = nullptr;
      {
        std::unique_lock<std::mutex> lock(mu_);
        work_.wait(lock, [&] { return i < dropped_ + chunks_.size() || closed_; });
        stopped = stopped_;
        if (stopped || i >= dropped_ + chunks_.size()) break;
        c = &chunks_[i - dropped_];  // stays put: only a chunk every key is done with goes
      }
      BuildChunk(k, c->first, c->bytes);
      std::lock_guard<std::mutex> lock(mu_);
      ++done_[k];
      while (!chunks_.empty() && *std::min_element(done_.begin(), done_.end()) > dropped_) {
        chunks_.front().bytes.clear();
        spare_.push_back(std::move(chunks_.front().bytes));
        chunks_.pop_front();
        ++dropped_;
        room_.notify_all();
      }
    }
    if (!stopped) batches_[k].Sort();
    std::lock_guard<std::mutex> lock(mu_);
    finished_.push_back(k);
    room_.notify_all();
  }

  void Tell(size_t upto, const RebuildProgressFn& progress) {
    for (; progress && told_ < upto; ++told_)
      for (int32_t r = spans_[told_].first; r < spans_[told_].first + spans_[told_].second; ++r)
        for (int k = 1; k <= static_cast<int>(batches_.size()); ++k) progress(k, r);
  }

  void Close(bool stop) {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
    stopped_ = stopped_ || stop;
    work_.notify_all();
  }

  std::vector<uint8_t> TakeSpare() {
    if (spare_.empty()) return {};
    std::vector<uint8_t> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }

  const KeyBuilder& build_key_;
  size_t len_;
  std::vector<KeyIndex::Batch> batches_;
  std::vector<std::pair<int32_t, int32_t>> spans_;  // first record and count of each chunk
  std::vector<std::thread> builders_;
  std::mutex mu_;
  std::condition_variable work_, room_;
  std::deque<Chunk> chunks_;  // not yet built by every key
  std::vector<std::vector<uint8_t>> spare_;
  std::vector<size_t> done_;      // chunks each key has built
  size_t dropped_ = 0;            // chunks every key has built (gone from chunks_)
  std::vector<size_t> finished_;  // keys built and sorted, in the order their builders ended
  size_t taken_ = 0;              // batches handed out by NextSorted
  size_t told_ = 0;               // chunks whose records progress was told of
  bool closed_ = false, stopped_ = false;
};

// Writes a new data file slot by slot: header first (flag set), slots buffered in chunks and
// handed on to the key building once written, the final counts on Finish; Sync then makes it
// durable.
class SlotWriter {
 public:
  SlotWriter(platform::FileSystem& fs, int slot_length, int key_count, KeyBuilding& keys,
             Status* cause)
      : fs_(fs),
        keys_(keys),
        cause_(cause),
        len_(static_cast<size_t>(slot_length)),
        header_(len_, 0) {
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
    if (buf_.capacity() == 0) buf_.reserve(kChunkSlots * len_);
    buf_.insert(buf_.end(), slot.begin(), slot.end());
    buf_.resize(buf_.size() + len_ - slot.size(), 0);
    PutI32(std::span<uint8_t>(buf_).subspan(buf_.size() - len_), 0, 0);
    ++count_;
    return buf_.size() >= kChunkSlots * len_ ? Drain() : kIsamOk;
  }
  // The last slots and the header with the counts, not yet durable.
  int Finish() {
    if (int e = Drain()) return e;
    PutI32(header_, H::kSlotCount, count_);
    return Check(file_->WriteAt(0, header_), kErrDataWrite, cause_);
  }
  int Sync(Status* cause) { return Check(file_->Sync(), kErrDataSync, cause); }
  int32_t Count() const { return count_; }

 private:
  int Drain() {
    if (buf_.empty()) return kIsamOk;
    int32_t first = count_ - static_cast<int32_t>(buf_.size() / len_) + 1;
    Status s = file_->WriteAt(static_cast<uint64_t>(first) * len_, buf_);
    if (int e = Check(s, kErrDataWrite, cause_)) return e;
    keys_.Add(first, &buf_);
    return kIsamOk;
  }

  platform::FileSystem& fs_;
  KeyBuilding& keys_;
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

// Calls visit(first slot number, bytes of whole slots) for slots 1..slots-1 of a file, read in
// chunks.
int ForEachChunk(platform::File& f, size_t len, uint64_t slots,
                 const std::function<int(int32_t, std::span<const uint8_t>)>& visit,
                 Status* cause) {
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
    if (int e = visit(static_cast<int32_t>(first), buf)) return e;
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

// Calls visit(slot number, bytes) for slots 1..slots-1 of a file, read in chunks.
int ForEachSlot(platform::File& f, size_t len, uint64_t slots,
                const std::function<int(int32_t, std::span<const uint8_t>)>& visit, Status* cause) {
  return ForEachChunk(
      f, len, slots,
      [&](int32_t first, std::span<const uint8_t> chunk) -> int {
        for (size_t at = 0; at < chunk.size(); at += len)
          if (int e = visit(first + static_cast<int32_t>(at / len), chunk.subspan(at, len)))
            return e;
        return kIsamOk;
      },
      cause);
}

// Puts the built keys of a freshly written data file into a new index in place of the old
// one, while make_durable makes the data file durable on a thread of its own (the only user
// of fs until it returns: the index is written by LMDB, not through fs); once both are done,
// clears the data file's flag and makes that durable.
int LoadIndex(platform::FileSystem& fs, const PairPaths& paths, const KeyTable& keys,
              KeyBuilding& built, int32_t count, const std::function<int(Status*)>& make_durable,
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
  Status durable_cause;
  int durable = kIsamOk;
  int e = kIsamOk;
  {
    std::jthread data_sync([&] { durable = make_durable(&durable_cause); });
    std::unique_ptr<KeyIndex> index;
    e = KeyIndex::Open(paths.index, KeyMaxLengths(keys), true, &index, cause);
    // The keys' sorts run side by side; the index takes each as soon as it is done.
    while (KeyIndex::Batch* b = built.NextSorted(progress))
      if (!e) e = index->Load(*b);
    if (!e) e = index->WriteStamp(IndexStamp{kNoFreeSlot, 0, count});
    if (!e) e = index->WriteCompositions(Compositions(keys));
    if (!e) e = index->EndChange();
    if (!e) e = index->Sync();
    if (e == kErrIndexIo && index) *cause = index->Failure();
  }
  if (durable) {
    *cause = durable_cause;
    return durable;
  }
  if (e) return e;
  std::unique_ptr<platform::File> f;
  if (int err = Check(fs.Open(paths.data, platform::OpenMode::kReadWrite, &f), kErrDataOpen, cause))
    return err;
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
  KeyBuilding built(keys, build_key, len, true, size / len);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), built, cause);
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
  if (e) return e;  // the .SAV stays: the next rebuild starts from it again
  // The .SAV goes only once the new data file is durable; meanwhile the index is loaded.
  auto make_durable = [&](Status* why) {
    int err = out.Sync(why);
    if (!err) err = Check(fs.SyncDir(dir), kErrDataSync, why);
    if (err) return err;
    src.reset();
    Status removed = fs.Remove(save);
    if (removed.ok()) removed = fs.SyncDir(dir);
    return Check(removed, kErrSaveFile, why);
  };
  return LoadIndex(fs, paths, keys, built, out.Count(), make_durable, progress, cause);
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
  KeyBuilding built(keys, build_key, static_cast<size_t>(slot_length), false, size / old_len);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), built, cause);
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
  if (e) {
    (void)fs.Remove(tmp);
    return e;
  }
  std::string dir = platform::DirName(paths.data);
  auto make_durable = [&](Status* why) {
    int err = out.Sync(why);
    if (!err) {
      Status s = fs.Rename(tmp, paths.data);
      if (s.ok()) s = fs.SyncDir(dir);
      err = Check(s, kErrRename, why);
    }
    if (err) (void)fs.Remove(tmp);
    return err;
  };
  return LoadIndex(fs, paths, keys, built, out.Count(), make_durable, nullptr, cause);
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
  KeyBuilding built(keys, build_key, len, true, size / len);
  SlotWriter out(fs, slot_length, static_cast<int>(keys.size()), built, cause);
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
  auto make_durable = [&](Status* why) {
    int err = out.Sync(why);
    return err ? err : Check(fs.SyncDir(platform::DirName(paths.data)), kErrDataSync, why);
  };
  if (!e) e = LoadIndex(fs, paths, keys, built, out.Count(), make_durable, nullptr, cause);
  if (e) {
    (void)fs.Remove(paths.data);  // nothing half made is left beside the damaged file
    (void)fs.Remove(paths.index);
  }
  return e;
}

}  // namespace mx::drivers
