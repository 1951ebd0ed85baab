/*
 * Joins a data file and its key index into one pair and keeps the two in step. The three ways to
 * open a pair check both halves before an IsamFileBlock exists, so a new block has both, and Close
 * drops them. Record calls go to the data file and key calls to the index, and their outcome lands
 * in result_, where a later call overwrites it. Flush stamps the index with the data file's
 * counts, which Open compares again. BeginChange and EndChange share change_depth_, so nested
 * changes look like a single one to a snapshot reader.
 */
#include "isam/isam_file.h"

#include <chrono>
#include <thread>

#include "isam/isam_errors.h"

namespace mx::drivers {
namespace {

constexpr int32_t kMinBuffers = 8;

}  // namespace

// The order of the keys matters: the whole list is compared with the one stored in the index, so
// the same values in another order count as a different composition.
std::vector<int> Compositions(const KeyTable& keys) {
  std::vector<int> v;
  for (const KeyDescriptor& k : keys) v.push_back(k.composition);
  return v;
}

namespace {

// One to eight keys of 1 to 250 each are accepted. Callers test this before they touch a file, so
// a bad table leaves the disk as it was.
bool KeyTableUsable(const KeyTable& keys) {
  if (keys.empty() || keys.size() > 8) return false;
  for (const KeyDescriptor& k : keys)
    if (k.max_length < 1 || k.max_length > 250) return false;
  return true;
}

// Only the last part of the path is looked up. The split relies on DirName returning the leading
// part with its separator: "LOGS/A.DAT" gives "LOGS/" and "A.DAT".
std::string Resolve(const std::string& path) {
  std::string dir = platform::DirName(path);
  return platform::ResolveFileName(dir, path.substr(dir.size()));
}

// A reader that met a change under way tries again after this long.
constexpr int kSnapshotRetryMs = 20;

// Whether each key's index holds as many entries as the data file has live records.
bool CountsMatch(KeyIndex& index, const DataFile& data, int keys) {
  // Each live record has one entry under every key, so with 40 live records and 3 keys each of the
  // three counts must be 40. Totals are compared, not the entries themselves, and a count that
  // cannot be read is a mismatch.
  for (int k = 1; k <= keys; ++k) {
    uint64_t n = 0;
    if (index.Count(k, &n) != kIsamOk || n != static_cast<uint64_t>(data.LiveCount())) return false;
  }
  return true;
}

// One try of OpenSnapshot: kIsamOk with *data and *index set, kErrLogChanging when a change
// was under way or happened meanwhile (try again), or the failure.
int TrySnapshot(platform::FileSystem& fs, const PairPaths& paths, int slot_length,
                const KeyTable& keys, const SnapshotRequest& request, SnapshotFiles* also,
                std::unique_ptr<DataFile>* data, std::unique_ptr<KeyIndex>* index,
                std::string* detail, Status* cause) {
  if (!fs.Exists(paths.data)) {
    *detail = "it does not exist";
    return kErrDataMissing;
  }
  // Whatever number the index gives, the caller gets kErrOpenIndex, the one the system acts on;
  // the cause still tells what failed.
  if (KeyIndex::Open(paths.index, KeyMaxLengths(keys), false, index, cause, true) != kIsamOk) {
    *detail = "its index " + paths.index + " is missing or unusable";
    return kErrOpenIndex;
  }
  // Only the program holding the log may rebuild an index of an earlier composition.
  std::vector<int> built;
  if ((*index)->ReadCompositions(&built) != kIsamOk || built != Compositions(keys)) {
    *detail = "its index " + paths.index + " holds keys of an earlier composition";
    return kErrKeyComposition;
  }
  uint64_t before = 0, after = 0;
  // The index is pinned before the data file is copied, with the change number read on both sides
  // of the copy. Either call may fail here, and e then holds the number of the one that did.
  if (int e = (*index)->HoldSnapshot(); e || (e = (*index)->ChangeNumber(&before))) {
    *cause = (*index)->Failure();
    return e;
  }
  // With a writer running, 7 means wait and try again. Without one, nobody would ever make the
  // number even, so waiting could not help and the try goes on.
  if (request.writer_running && before % 2 == 1) return kErrLogChanging;
  std::unique_ptr<platform::ImageFile> image;
  {
    std::unique_ptr<platform::File> f;
    Status s = fs.Open(paths.data, platform::OpenMode::kRead, &f);
    // The whole file is taken into memory and the handle closed at the end of this block;
    // everything later works on the copy.
    if (s.ok()) s = platform::ImageFile::ReadWhole(*f, &image);
    if (!s.ok()) {
      *detail = s.message();
      *cause = s;
      return kErrDataRead;
    }
  }
  SnapshotFiles files;
  // These files are read between the two change numbers, so they belong to the same state as the
  // data file. A missing one still takes its place in the list, which keeps the positions equal to
  // those in request.also.
  for (const std::string& path : request.also) {
    std::vector<uint8_t> b;
    if (!fs.Exists(path)) {
      files.emplace_back(std::nullopt);
    } else if (Status s = fs.ReadAll(path, &b); !s.ok()) {
      *detail = s.message();
      *cause = s;
      return kErrDataRead;
    } else {
      files.emplace_back(std::move(b));
    }
  }
  if (int e = (*index)->ChangeNumber(&after, true)) {
    *cause = (*index)->Failure();
    return e;
  }
  // Being even is not enough. If the number was 6 before the copy and is 8 now, a whole change
  // came and went meanwhile and the copy may mix old and new slots.
  if (after != before) return kErrLogChanging;
  int n = static_cast<int>(keys.size());
  // The copy is parsed only once it is known to be whole. Earlier, a half-written header would be
  // reported as damage instead of as a change to wait for.
  if (int e =
          DataFile::OpenImage(std::move(image), paths.data, slot_length, n, data, detail, cause))
    return e;
  if ((*data)->Header().unsaved && !request.writer_running) {
    *detail = "it was not closed cleanly";
    return kErrOpenIndex;
  }
  // Open also compares the index stamp. Here the stamp may lag behind, because a running writer
  // renews it only in Flush, so the counts decide.
  if (!CountsMatch(**index, **data, n)) {
    *detail = "its index " + paths.index + " does not match the data file";
    return kErrOpenIndex;
  }
  // Handed over only on success, so a failed try leaves the caller's list untouched.
  if (also) *also = std::move(files);
  return kIsamOk;
}

}  // namespace

std::vector<int> KeyMaxLengths(const KeyTable& keys) {
  std::vector<int> v;
  for (const KeyDescriptor& k : keys) v.push_back(k.max_length);
  return v;
}

int IsamStart(int32_t reserve_bytes, int32_t buffers, int32_t* status) {
  (void)reserve_bytes;
  *status = buffers;
  // *status is filled in on failure too: asking for 7 buffers gives kErrStartBuffers with 7 in
  // *status, and 8 passes.
  return buffers < kMinBuffers ? kErrStartBuffers : kIsamOk;
}

PairPaths PathsOf(const std::string& name_in) {
  // Converted first, because the tests below look for '/' only. "LOGS/A;B" then gives LOGS/A.DAT
  // and LOGS/B.IX, while "LOGS/A" alone serves as the base of both files. The first semicolon is
  // the one that splits.
  std::string name = platform::DosToPosix(name_in);
  size_t semi = name.find(';');
  std::string data = semi == std::string::npos ? name : name.substr(0, semi);
  std::string index = semi == std::string::npos ? name : name.substr(semi + 1);
  if (semi != std::string::npos && index.find('/') == std::string::npos)
    index = platform::DirName(data) + index;
  return PairPaths{Resolve(data + ".DAT"), Resolve(index + ".IX")};
}

IsamFileBlock::IsamFileBlock(PairPaths paths, std::unique_ptr<DataFile> data,
                             std::unique_ptr<KeyIndex> index)
    : paths_(std::move(paths)), data_(std::move(data)), index_(std::move(index)) {}

IsamFileBlock::~IsamFileBlock() = default;

std::unique_ptr<IsamFileBlock> IsamFileBlock::Create(platform::FileSystem& fs,
                                                     const std::string& name, int slot_length,
                                                     const KeyTable& keys, IsamResult* result) {
  *result = IsamResult{false, kErrBadKeyTable, Status()};
  if (!KeyTableUsable(keys)) return nullptr;
  PairPaths paths = PathsOf(name);
  std::unique_ptr<DataFile> data;
  // The data file comes first because its creation fails when one exists. The index removal below
  // is therefore reached only for a new log and cannot take the index of a live one.
  result->error = DataFile::Create(fs, paths.data, slot_length, static_cast<int>(keys.size()),
                                   &data, &result->cause);
  if (result->error) return nullptr;
  // An index without its data file belongs to nothing.
  if (fs.Exists(paths.index)) (void)fs.Remove(paths.index);
  if (fs.Exists(KeyIndex::LockFilePath(paths.index)))
    (void)fs.Remove(KeyIndex::LockFilePath(paths.index));
  std::unique_ptr<KeyIndex> index;
  result->error = KeyIndex::Open(paths.index, KeyMaxLengths(keys), true, &index, &result->cause);
  // From here the first failure skips the remaining steps and stays in result->error. This stamp
  // describes an empty data file, so a pair that was never flushed can pass the stamp check in
  // Open.
  if (!result->error) result->error = index->WriteStamp(IndexStamp{kNoFreeSlot, 0, 0});
  if (!result->error) result->error = index->WriteCompositions(Compositions(keys));
  if (!result->error) result->error = index->EndChange();  // whole now
  if (!result->error) result->error = index->Sync();
  // Without an index object, the cause filled in by KeyIndex::Open stands.
  if (result->error && index) result->cause = index->Failure();
  if (!result->error) {
    // Syncing the files does not make their names durable; the directory must be synced as well,
    // or a crash could lose the new pair.
    Status s = fs.SyncDir(platform::DirName(paths.data));
    if (!s.ok()) *result = IsamResult{false, kErrCreate, s};
  }
  if (result->error) {
    // Both objects are released before their files are removed. The removal matters for a retry,
    // which would otherwise fail on the data file left behind.
    index.reset();
    data.reset();
    (void)fs.Remove(paths.data);
    (void)fs.Remove(paths.index);
    return nullptr;
  }
  *result = IsamResult{};
  return std::unique_ptr<IsamFileBlock>(
      new IsamFileBlock(paths, std::move(data), std::move(index)));
}

std::unique_ptr<IsamFileBlock> IsamFileBlock::Open(platform::FileSystem& fs,
                                                   const std::string& name, int slot_length,
                                                   const KeyTable& keys, IsamResult* result,
                                                   std::string* detail) {
  std::string scratch;
  // Gives the lines below a place to write, so none of them needs a null test.
  if (!detail) detail = &scratch;
  *result = IsamResult{false, kErrBadKeyTable, Status()};
  if (!KeyTableUsable(keys)) return nullptr;
  PairPaths paths = PathsOf(name);
  std::unique_ptr<DataFile> data;
  result->error = DataFile::Open(fs, paths.data, slot_length, static_cast<int>(keys.size()), false,
                                 &data, detail, &result->cause);
  if (result->error) return nullptr;
  std::unique_ptr<KeyIndex> index;
  // Failures of the data file keep their own number, but from here on a missing, unreadable or
  // mismatched index becomes kErrOpenIndex.
  result->error = KeyIndex::Open(paths.index, KeyMaxLengths(keys), false, &index, &result->cause);
  if (result->error) {
    *detail = "its index " + paths.index + " is missing or unusable";
    result->error = kErrOpenIndex;
    return nullptr;
  }
  std::vector<int> built;
  if (index->ReadCompositions(&built) != kIsamOk || built != Compositions(keys)) {
    *detail = "its index " + paths.index + " holds keys of an earlier composition";
    result->error = kErrKeyComposition;
    return nullptr;
  }
  // The index must describe this data file as it was at its last flush.
  const DataHeader& h = data->Header();
  IndexStamp stamp;
  bool found = false;
  // A stamp that is unreadable, absent or different is a mismatch alike. A header with first free
  // slot 5, 2 free and 40 slots needs the stamp {5, 2, 40}.
  bool match = index->ReadStamp(&stamp, &found) == kIsamOk && found &&
               stamp == IndexStamp{h.first_free, h.free_count, h.slot_count};
  // The stamp alone is not enough: key changes are committed to the index before a Flush renews
  // it, so the entries are counted as well.
  for (int k = 1; match && k <= static_cast<int>(keys.size()); ++k) {
    uint64_t n = 0;
    match = index->Count(k, &n) == kIsamOk && n == static_cast<uint64_t>(data->LiveCount());
  }
  if (!match) {
    *detail = "its index " + paths.index + " does not match the data file";
    result->error = kErrOpenIndex;
    return nullptr;
  }
  // A writer that ended between a change's data and its end (after the flush that cleared the
  // flag) left the change number odd; nothing is under way now.
  if (int e = index->EndChange()) {
    *detail = "its index " + paths.index + " cannot be written";
    *result = IsamResult{false, e, index->Failure()};
    return nullptr;
  }
  *result = IsamResult{};
  return std::unique_ptr<IsamFileBlock>(
      new IsamFileBlock(paths, std::move(data), std::move(index)));
}

std::unique_ptr<IsamFileBlock> IsamFileBlock::OpenSnapshot(
    platform::FileSystem& fs, const std::string& name, int slot_length, const KeyTable& keys,
    const SnapshotRequest& request, SnapshotFiles* also, IsamResult* result, std::string* detail) {
  std::string scratch;
  if (!detail) detail = &scratch;
  *result = IsamResult{false, kErrBadKeyTable, Status()};
  if (!KeyTableUsable(keys)) return nullptr;
  PairPaths paths = PathsOf(name);
  // A steady clock keeps the wait right when the system time is set. The deadline is tested after
  // a try, so even wait_ms = 0 gets one; the default 10000 allows at most about 500 tries at 20 ms
  // apart.
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(request.wait_ms);
  for (;;) {
    // Empty at the start of each try, so nothing of a state that has since changed is carried into
    // the next.
    std::unique_ptr<DataFile> data;
    std::unique_ptr<KeyIndex> index;
    result->error = TrySnapshot(fs, paths, slot_length, keys, request, also, &data, &index, detail,
                                &result->cause);
    if (result->error == kIsamOk) {
      *result = IsamResult{};
      return std::unique_ptr<IsamFileBlock>(
          new IsamFileBlock(paths, std::move(data), std::move(index)));
    }
    // Waiting helps only against a change under way; a missing or damaged file is reported at
    // once.
    if (result->error != kErrLogChanging) return nullptr;
    if (std::chrono::steady_clock::now() >= give_up) {
      *detail =
          "a program kept changing it while it was read (an import or a rebuild takes a "
          "while); try again";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kSnapshotRetryMs));
  }
}

// Replaces the whole result, so an old cause does not outlive a later success. Returning the flag
// lets callers end with "return Set(...)".
bool IsamFileBlock::Set(int error, const Status& cause) {
  result_ = IsamResult{error == 0, error, error == 0 ? Status() : cause};
  return result_.ok;
}

// The components note the cause of an I/O error number only; any other number has none.
bool IsamFileBlock::SetData(int error) {
  return Set(error, IsIoError(error) && data_ ? data_->Failure() : Status());
}

bool IsamFileBlock::SetIndex(int error) {
  return Set(error, IsIoError(error) && index_ ? index_->Failure() : Status());
}

// On refusal the reason is already in result_, so callers just return false. On success result_ is
// left alone and the operation that follows must set it.
bool IsamFileBlock::Writable() {
  if (!data_) return Set(kErrNotOpen);
  if (IsSnapshot()) return Set(kErrReadOnly);
  if (data_->Broken()) return Set(kErrBroken);
  return true;
}

int IsamFileBlock::BeginChange() {
  if (int e = !data_ ? kErrNotOpen : IsSnapshot() ? kErrReadOnly : kIsamOk) {
    Set(e);
    return e;
  }
  // Inner calls only count. Begin, Begin, End, End takes the depth through 1, 2, 1, 0, and only
  // the first and last call reach the index.
  if (change_depth_ > 0) {
    ++change_depth_;
    return kIsamOk;
  }
  // The flag first: a change number found odd after a crash then belongs to a flagged file,
  // which the next open rebuilds.
  if (int e = data_->MarkUnsaved()) {
    SetData(e);
    return e;
  }
  if (int e = index_->BeginChange()) {
    SetIndex(e);
    return e;
  }
  // Set last, so after a failed Begin the depth is still 0 and an EndChange does nothing. The
  // unsaved flag may stay set in that case, until a Flush succeeds.
  change_depth_ = 1;
  return kIsamOk;
}

int IsamFileBlock::EndChange() {
  // An End without a Begin, or after Close, is harmless and reports success.
  if (change_depth_ == 0 || !index_) return kIsamOk;
  // The depth drops before the index is asked, so a failed end is not tried again by a further
  // EndChange.
  if (--change_depth_ > 0) return kIsamOk;
  int e = index_->EndChange();
  if (e) SetIndex(e);
  return e;
}

bool IsamFileBlock::Flush() {
  if (!Writable()) return false;
  // An unflagged pair has nothing to write, and returning here spares readers a needless change.
  if (!data_->Header().unsaved) return Set(kIsamOk);
  // The header's counts and flag are rewritten: readers wait, or they could copy it torn.
  int e = BeginChange();
  const DataHeader& h = data_->Header();
  // The stamp must be durable in the index before the data file's flag is cleared. A crash in
  // between leaves the pair flagged and so rebuilt; the other way round, a data file that looks
  // whole could sit beside an outdated index.
  if (!e) e = index_->WriteStamp(IndexStamp{h.first_free, h.free_count, h.slot_count});
  if (!e) e = index_->Sync();
  if (e) {
    (void)EndChange();
    // Recorded after EndChange, which may have put an error of its own into result_.
    return SetIndex(e);
  }
  bool ok = SetData(data_->Flush());
  if (int end = EndChange(); ok && end) return SetIndex(end);
  return ok;
}

// Both files are let go even when the flush fails, so a failed Close cannot be repeated: a second
// call gives kErrNotOpen.
bool IsamFileBlock::Close() {
  if (!data_) return Set(kErrNotOpen);
  // A snapshot has nothing to write. A broken pair is closed without a flush, so its flag is not
  // cleared here.
  bool ok = IsSnapshot() ? Set(kIsamOk) : data_->Broken() ? Set(kErrBroken) : Flush();
  IsamResult r = result_;
  // A change left open by a caller ends here, so readers are not kept waiting.
  if (change_depth_ > 0) {
    // However deep the nesting was, a single EndChange now brings it to 0. Its outcome is ignored,
    // and r keeps the result of the flush from being overwritten.
    change_depth_ = 1;
    (void)EndChange();
  }
  index_.reset();
  data_.reset();
  result_ = ok ? IsamResult{} : r;
  return ok;
}

bool IsamFileBlock::AddRecord(std::span<const uint8_t> record, int32_t* recno) {
  // When Writable refuses, SetData is not reached and the refusal stays as the result. The other
  // record changes work the same way.
  return Writable() && SetData(data_->AddRecord(record, recno));
}

bool IsamFileBlock::DeleteRecord(int32_t recno) {
  return Writable() && SetData(data_->DeleteRecord(recno));
}

bool IsamFileBlock::GetRec(int32_t recno, std::span<uint8_t> out) {
  // Reading needs only an open data file, so it also works on a snapshot and after a failure that
  // blocks writes.
  if (!data_) return Set(kErrNotOpen);
  return SetData(data_->ReadSlot(recno, out));
}

bool IsamFileBlock::GetRecs(int32_t first, std::span<uint8_t> out) {
  if (!data_) return Set(kErrNotOpen);
  return Set(data_->ReadSlots(first, out));
}

bool IsamFileBlock::PutRec(int32_t recno, std::span<const uint8_t> record) {
  return Writable() && SetData(data_->WriteRecord(recno, record));
}

// The queries from here on leave result_ alone; on a closed pair they give 0 or false instead of
// an error.
int32_t IsamFileBlock::NextRecordNumber() const {
  return data_ ? data_->NextRecordNumber() : 0;
}
int32_t IsamFileBlock::FileLen() const {
  // With 40 slots this is 41, so a loop over record numbers runs from 1 while below it. An open,
  // empty file gives 1 and a closed pair 0.
  return data_ ? data_->Header().slot_count + 1 : 0;
}
bool IsamFileBlock::Flagged() const {
  return data_ && data_->Header().unsaved;
}
int32_t IsamFileBlock::UsedRecs() const {
  return data_ ? data_->LiveCount() : 0;
}
int IsamFileBlock::KeyCount() const {
  return index_ ? index_->KeyCount() : 0;
}
bool IsamFileBlock::AddKey(int key, int32_t recno, const std::string& text) {
  if (!Writable()) return false;
  // The flag goes up before the index changes. Otherwise a crash after the key was committed could
  // leave a pair that does not look changed. If the index then refuses the key, the flag stays up
  // until the next Flush.
  if (int e = data_->MarkUnsaved()) return SetData(e);
  return SetIndex(index_->Add(key, text, recno));
}

bool IsamFileBlock::DeleteKey(int key, int32_t recno, const std::string& text) {
  if (!Writable()) return false;
  if (int e = data_->MarkUnsaved()) return SetData(e);
  return SetIndex(index_->Delete(key, text, recno));
}

bool IsamFileBlock::AddKeys(int32_t recno, const std::vector<std::string>& texts) {
  if (!Writable()) return false;
  if (int e = data_->MarkUnsaved()) return SetData(e);
  // Handing over the whole list in one call, rather than key by key, is what makes it all or none;
  // texts[0] belongs to key 1.
  return SetIndex(index_->AddAll(texts, recno));
}

bool IsamFileBlock::DeleteKeys(int32_t recno, const std::vector<std::string>& texts) {
  if (!Writable()) return false;
  if (int e = data_->MarkUnsaved()) return SetData(e);
  return SetIndex(index_->DeleteAll(texts, recno));
}

// Browsing uses the index alone. Reaching the end of the range also returns false, so a loop must
// look at Error() to tell kErrNoMoreKeys from a real failure.
bool IsamFileBlock::FirstKey(int key, const std::string& low, const std::string& high,
                             KeyPosition* out) {
  if (!index_) return Set(kErrNotOpen);
  return SetIndex(index_->First(key, low, high, out));
}

bool IsamFileBlock::LastKey(int key, const std::string& low, const std::string& high,
                            KeyPosition* out) {
  if (!index_) return Set(kErrNotOpen);
  return SetIndex(index_->Last(key, low, high, out));
}

// pos is both the place to go on from and the answer, so it must come from an earlier browsing
// call on the same key. Only the high end is given, since moving up cannot pass the low one.
bool IsamFileBlock::NextKey(int key, const std::string& high, KeyPosition* pos) {
  if (!index_) return Set(kErrNotOpen);
  return SetIndex(index_->Next(key, high, pos));
}

// The mirror of NextKey: moving down, only the low end can be passed.
bool IsamFileBlock::PrevKey(int key, const std::string& low, KeyPosition* pos) {
  if (!index_) return Set(kErrNotOpen);
  return SetIndex(index_->Prev(key, low, pos));
}

bool IsamFileBlock::ListKeys(int key, const std::string& low, const std::string& high, size_t max,
                             std::vector<KeyPosition>* out) {
  if (!index_) return Set(kErrNotOpen);
  return SetIndex(index_->List(key, low, high, max, out));
}

}  // namespace mx::drivers
