/*
 * Keeps fixed-length records in one file and reuses deleted slots through a free chain, with a
 * one-byte flag on disk telling whether the header's counts can be believed. Opening decodes and
 * checks the header, then walks the chain, or for a flagged in-memory copy recounts the slots.
 * Add, delete and rewrite share one path: set the flag durably, read the old bytes, write, sync,
 * and only then update the header in memory and the cache; a failure goes through Restore. Batches
 * bypass that path: slots are appended past the counted end, then adopted or dropped. Flush writes
 * the counts and clears the flag.
 */
#include "isam/data_file.h"

#include <algorithm>

#include "base/bytes.h"
#include "isam/isam_errors.h"

namespace mx::drivers {
namespace H = data_header;

namespace {

// Hands an I/O failure to a static call's caller (and into *detail when given); returns error.
int SetCause(Status* cause, const Status& s, int error, std::string* detail = nullptr) {
  if (cause) *cause = s;
  if (detail) *detail = s.message();
  return error;
}

}  // namespace

// Failure() is meaningful only after a call returned an I/O error number, because success leaves
// the previous cause in place.
int DataFile::Fail(int error, Status cause) {
  failure_ = std::move(cause);
  return error;
}

int DataFile::Check(const Status& s, int error) {
  return s.ok() ? kIsamOk : Fail(error, s);
}

// A read past the end comes back as ok with fewer bytes, so callers compare the byte count
// themselves and use this to turn a short read into an error with a cause.
Status DataFile::ShortRead(int32_t slot) const {
  return Status::Error(StatusCode::kCorrupt,
                       "read " + path_ + ": the file ends inside slot " + std::to_string(slot));
}

DataHeader DecodeHeader(std::span<const uint8_t> slot) {
  DataHeader h;
  h.first_free = GetI32(slot, H::kFirstFree);
  h.free_count = GetI32(slot, H::kFreeCount);
  h.slot_count = GetI32(slot, H::kSlotCount);
  h.slot_length = GetI32(slot, H::kSlotLength);
  h.key_count = GetI32(slot, H::kKeyCount);
  // Any nonzero byte counts as flagged, so a damaged flag byte leads to distrust of the counts and
  // not to belief in them.
  h.unsaved = GetU8(slot, H::kUnsaved) != 0;
  return h;
}

// The checks run from the most basic to the most dependent: the slot length must match before the
// file size can be divided by it, and the size must be whole before the counts mean anything.
int CheckHeader(const DataHeader& h, uint64_t file_size, int slot_length, int key_count,
                bool allow_torn_tail, std::string* detail) {
  if (h.slot_length != slot_length || h.key_count != key_count) {
    *detail = "the header describes " + std::to_string(h.slot_length) + "-byte slots and " +
              std::to_string(h.key_count) + " keys, not " + std::to_string(slot_length) +
              "-byte slots and " + std::to_string(key_count) + " keys";
    return kErrBadHeader;
  }
  uint64_t len = static_cast<uint64_t>(slot_length);
  if (file_size % len != 0 && !allow_torn_tail) {
    *detail = "its size of " + std::to_string(file_size) + " bytes is not a whole number of " +
              std::to_string(slot_length) + "-byte slots";
    return kErrBadSize;
  }
  if (allow_torn_tail) return kIsamOk;  // counts are not trusted in a flagged file
  // Slot 0 is the header, so the file holds one slot more than slot_count. With 256-byte slots a
  // file of 2560 bytes has 10 slots, and the header must say 9.
  uint64_t slots = file_size / len;
  if (h.slot_count < 0 || h.free_count < 0 || h.free_count > h.slot_count ||
      slots != static_cast<uint64_t>(h.slot_count) + 1) {
    *detail = "the header counts " + std::to_string(h.slot_count) + " slots (" +
              std::to_string(h.free_count) + " free) but the file holds " +
              std::to_string(slots == 0 ? 0 : slots - 1);
    return kErrSizeMismatch;
  }
  return kIsamOk;
}

DataFile::DataFile(std::unique_ptr<platform::File> file, std::string path,
                   std::vector<uint8_t> header)
    : file_(std::move(file)), path_(std::move(path)), header_slot_(std::move(header)) {
  // Decodes from the member, since the parameter has been moved from by now.
  h_ = DecodeHeader(header_slot_);
}

bool DataFile::CacheGet(int32_t recno, std::span<uint8_t> out) const {
  size_t line = static_cast<size_t>(recno) % kCacheSlots;
  if (cache_tag_.empty() || cache_tag_[line] != recno) return false;
  const uint8_t* p = cache_data_.data() + line * static_cast<size_t>(h_.slot_length);
  std::copy(p, p + out.size(), out.begin());
  return true;
}

void DataFile::CachePut(int32_t recno, std::span<const uint8_t> slot) {
  size_t len = static_cast<size_t>(h_.slot_length);
  // A line must hold a whole slot, since a later hit may ask for the full length; anything else
  // only evicts what is held for this record.
  if (slot.size() != len) return CacheDrop(recno);
  if (cache_tag_.empty()) {  // made on first use: most opens (checks, tests) never need it
    cache_tag_.assign(kCacheSlots, 0);
    cache_data_.assign(kCacheSlots * len, 0);
  }
  size_t line = static_cast<size_t>(recno) % kCacheSlots;
  cache_tag_[line] = recno;
  std::copy(slot.begin(), slot.end(), cache_data_.begin() + static_cast<long>(line * len));
}

void DataFile::CacheDrop(int32_t recno) {
  size_t line = static_cast<size_t>(recno) % kCacheSlots;
  if (!cache_tag_.empty() && cache_tag_[line] == recno) cache_tag_[line] = 0;
}

void DataFile::CacheClear() {
  std::fill(cache_tag_.begin(), cache_tag_.end(), 0);
}

DataFile::~DataFile() = default;

int DataFile::Create(platform::FileSystem& fs, const std::string& path, int slot_length,
                     int key_count, std::unique_ptr<DataFile>* out, Status* cause) {
  // The slot must be at least 99 + 12 = 111 bytes long, or the header would not fit in slot 0.
  if (slot_length < static_cast<int>(H::kMinSize) || key_count < 1) return kErrBadKeyTable;
  if (fs.Exists(path))
    return SetCause(cause, Status::Error(StatusCode::kInvalid, path + " already exists"),
                    kErrCreate);
  std::unique_ptr<platform::File> f;
  Status s = fs.Open(path, platform::OpenMode::kCreateTruncate, &f);
  if (!s.ok()) return SetCause(cause, s, kErrCreate);
  std::vector<uint8_t> header(static_cast<size_t>(slot_length), 0);
  PutI32(header, H::kFirstFree, kNoFreeSlot);
  PutI32(header, H::kSlotLength, slot_length);
  PutI32(header, H::kKeyCount, key_count);
  s = f->WriteAt(0, header);
  if (s.ok()) s = f->Sync();
  if (!s.ok()) {
    // Closes the file before removing it, as some systems refuse to delete an open file. Without
    // the removal a later Create would stop at the half-made file.
    f.reset();
    (void)fs.Remove(path);
    return SetCause(cause, s, kErrCreate);
  }
  out->reset(new DataFile(std::move(f), path, std::move(header)));
  return kIsamOk;
}

int DataFile::Open(platform::FileSystem& fs, const std::string& path, int slot_length,
                   int key_count, bool allow_unsaved, std::unique_ptr<DataFile>* out,
                   std::string* detail, Status* cause) {
  if (!fs.Exists(path)) {
    *detail = "it does not exist";
    return kErrDataMissing;
  }
  std::unique_ptr<platform::File> f;
  Status st = fs.Open(path, platform::OpenMode::kReadWrite, &f);
  if (!st.ok()) {
    *detail = st.message();
    return SetCause(cause, st, kErrDataOpen);
  }
  return OpenOver(std::move(f), path, slot_length, key_count, allow_unsaved, false, out, detail,
                  cause);
}

int DataFile::OpenImage(std::unique_ptr<platform::File> image, const std::string& path,
                        int slot_length, int key_count, std::unique_ptr<DataFile>* out,
                        std::string* detail, Status* cause) {
  return OpenOver(std::move(image), path, slot_length, key_count, true, true, out, detail, cause);
}

int DataFile::OpenOver(std::unique_ptr<platform::File> f, const std::string& path, int slot_length,
                       int key_count, bool allow_unsaved, bool image,
                       std::unique_ptr<DataFile>* out, std::string* detail, Status* cause) {
  uint64_t size = 0;
  Status st;
  if (st = f->Size(&size); !st.ok()) return SetCause(cause, st, kErrDataRead, detail);
  std::vector<uint8_t> header(static_cast<size_t>(std::max<int>(slot_length, H::kMinSize)), 0);
  size_t got = 0;
  if (st = f->ReadAt(0, header, &got); !st.ok()) return SetCause(cause, st, kErrDataRead, detail);
  if (got < H::kMinSize) {
    *detail = "it is too short to hold a header (" + std::to_string(size) + " bytes)";
    return kErrBadSize;
  }
  DataHeader h = DecodeHeader(header);
  // The file's own flag decides whether a torn tail is accepted. An unflagged file with a partial
  // slot is a size error, while a flagged one gets past this and is judged by allow_unsaved below.
  int err = CheckHeader(h, size, slot_length, key_count, h.unsaved, detail);
  if (err) return err;
  std::unique_ptr<DataFile> df(new DataFile(std::move(f), path, std::move(header)));
  df->image_ = image;
  if (h.unsaved) {
    if (!allow_unsaved) {
      *detail = "it was not closed cleanly";
      return kErrOpenIndex;
    }
    // Only an in-memory copy is recounted. A flagged file on disk keeps the header's stale counts
    // in h_, so a caller that passed allow_unsaved must not rely on them.
    if (image && (err = df->CountSlots(size)) != 0)
      return SetCause(cause, df->failure_, err, detail);
  } else if ((err = df->CheckChain(detail)) != 0) {
    // CheckChain describes faults in the chain itself but leaves detail alone on a failed read, so
    // the text is filled in from the cause here.
    if (err == kErrDataRead) SetCause(cause, df->failure_, err, detail);
    return err;
  }
  *out = std::move(df);
  return kIsamOk;
}

int DataFile::CountSlots(uint64_t file_size) {
  // The division drops a torn tail: 1100 bytes of 256-byte slots give 4 whole slots, less the
  // header 3 records, and the last 76 bytes are ignored.
  h_.slot_count = static_cast<int32_t>(file_size / static_cast<uint64_t>(h_.slot_length)) - 1;
  h_.free_count = 0;
  h_.first_free = kNoFreeSlot;  // the chain is not needed to read, and nothing is written here
  uint8_t mark[4];
  for (int32_t recno = 1; recno <= h_.slot_count; ++recno) {
    size_t got = 0;
    Status s = file_->ReadAt(static_cast<uint64_t>(recno) * h_.slot_length, mark, &got);
    if (s.ok() && got != sizeof mark) s = ShortRead(recno);
    if (!s.ok()) return Fail(kErrDataRead, s);
    if (GetI32(mark, 0) != 0) ++h_.free_count;
  }
  return kIsamOk;
}

// Walks the free chain: every link inside the file and on a deleted slot, exactly free_count
// links, ending in -1. Bounded by free_count, so a loop is found without remembering slots.
int DataFile::CheckChain(std::string* detail) {
  // With free_count 2 and first_free 8, slot 8 holding 5 and slot 5 holding -1, the walk goes 8, 5
  // and ends on -1, which is good. A count of 1 would stop at 5 and report a loop; a count of 3
  // would meet -1 too early and report a link outside the file.
  int32_t link = h_.first_free;
  uint8_t mark[4];
  for (int32_t n = 0; n < h_.free_count; ++n) {
    if (link < 1 || link > h_.slot_count) {
      *detail = "its free chain points to slot " + std::to_string(link) + ", outside the file";
      return kErrChainOutside;
    }
    size_t got = 0;
    Status s = file_->ReadAt(static_cast<uint64_t>(link) * h_.slot_length, mark, &got);
    if (s.ok() && got != 4) s = ShortRead(link);
    if (!s.ok()) return Fail(kErrDataRead, s);
    int32_t next = GetI32(mark, 0);
    if (next == 0) {
      *detail = "its free chain points to slot " + std::to_string(link) + ", which holds a record";
      return kErrChainOutside;
    }
    link = next;
  }
  if (link != kNoFreeSlot) {
    *detail = "its free chain is longer than its free count of " + std::to_string(h_.free_count) +
              " (it loops or the count is wrong)";
    return kErrChainLoop;
  }
  return kIsamOk;
}

// Only looks and reserves nothing: the answer holds until the next successful add, delete or
// adopted batch. With slot_count 10 and an empty chain it is 11.
int32_t DataFile::NextRecordNumber() const {
  return h_.first_free != kNoFreeSlot ? h_.first_free : h_.slot_count + 1;
}

int DataFile::CheckRecordNumber(int32_t recno) const {
  return (recno >= 1 && recno <= h_.slot_count) ? kIsamOk : kErrRecordNumber;
}

// A short out reads just the start of the slot, which the cache can serve but which is not put
// into it. Deleted slots are returned like live ones, so the caller has to look at the first four
// bytes.
int DataFile::ReadSlot(int32_t recno, std::span<uint8_t> out) {
  if (int e = CheckRecordNumber(recno)) return e;
  size_t want = std::min(out.size(), static_cast<size_t>(h_.slot_length));
  // A copy in memory needs no cache in front of it.
  if (!image_ && CacheGet(recno, out.first(want))) return kIsamOk;
  size_t got = 0;
  Status s = file_->ReadAt(static_cast<uint64_t>(recno) * h_.slot_length, out.first(want), &got);
  if (s.ok() && got != want) s = ShortRead(recno);
  if (!s.ok()) return Fail(kErrDataRead, s);
  if (!image_ && want == static_cast<size_t>(h_.slot_length)) CachePut(recno, out.first(want));
  return kIsamOk;
}

int DataFile::ReadSlots(int32_t first, std::span<uint8_t> out) {
  const size_t len = static_cast<size_t>(h_.slot_length);
  if (out.size() % len != 0) return kErrRecordNumber;
  // Computed in 64 bits so that a large first cannot overflow before the range check. Reading 3
  // slots from 5 gives last = 7.
  const int64_t last = first + static_cast<int64_t>(out.size() / len) - 1;
  if (out.empty()) return kIsamOk;
  if (CheckRecordNumber(first) || last > h_.slot_count) return kErrRecordNumber;
  size_t got = 0;
  Status st = file_->ReadAt(static_cast<uint64_t>(first) * len, out, &got);
  // Whole slots received tell where the data ended: 2 full slots from first = 5 name slot 7.
  if (st.ok() && got != out.size()) st = ShortRead(first + static_cast<int32_t>(got / len));
  return st.ok() ? kIsamOk : Fail(kErrDataRead, st);
}

// Patches header_slot_ and writes it whole, so bytes not decoded here, such as the version, are
// kept. It neither syncs nor touches h_: callers take over the new header only after their own
// sync, and after a failure they write h_ again to undo the patch.
int DataFile::WriteHeader(const DataHeader& h) {
  PutI32(header_slot_, H::kFirstFree, h.first_free);
  PutI32(header_slot_, H::kFreeCount, h.free_count);
  PutI32(header_slot_, H::kSlotCount, h.slot_count);
  PutU8(header_slot_, H::kUnsaved, h.unsaved ? 1 : 0);
  return Check(file_->WriteAt(0, header_slot_), kErrDataWrite);
}

// Add, delete and rewrite all pass through here first, which is what turns them away on a
// read-only copy or a broken file. Only the first change after an open or flush pays for the extra
// write and sync.
int DataFile::MarkUnsaved() {
  if (image_) return kErrReadOnly;
  if (broken_) return kErrBroken;
  if (h_.unsaved) return kIsamOk;
  DataHeader flagged = h_;
  flagged.unsaved = true;
  int e = WriteHeader(flagged);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    Status first = failure_;  // the cause, whatever the undo meets
    if (WriteHeader(h_) != kIsamOk) broken_ = true;
    return Fail(e, first);
  }
  h_ = flagged;
  return kIsamOk;
}

void DataFile::Restore(int32_t recno, std::span<const uint8_t> old_slot,
                       const DataHeader& old_header, bool truncate) {
  // After a failed write the file may hold either the old or the new bytes, so nothing cached is
  // kept.
  CacheClear();
  bool ok = true;
  if (truncate) {
    // Cuts off a new slot that may be partly written. With slot_count 10 and 256-byte slots the
    // file goes back to 11 * 256 = 2816 bytes, header included.
    ok = file_->Truncate(static_cast<uint64_t>(old_header.slot_count + 1) * h_.slot_length).ok();
  } else if (!old_slot.empty()) {
    ok = file_->WriteAt(static_cast<uint64_t>(recno) * h_.slot_length, old_slot).ok();
  }

  h_ = old_header;
  // Nothing resets broken_, so this object refuses changes from here on.
  if (!ok) broken_ = true;
}

int DataFile::AddRecord(std::span<const uint8_t> rec, int32_t* recno) {
  if (int e = MarkUnsaved()) return e;
  // Copied after MarkUnsaved, so a Restore keeps the flag set in memory as it is on disk. Copied
  // earlier, it could say clean, and Flush would then return without doing anything.
  const DataHeader old = h_;
  std::vector<uint8_t> slot(rec.begin(), rec.end());
  // A short record is padded with zeros and a long one is cut to the slot length.
  slot.resize(static_cast<size_t>(h_.slot_length), 0);
  PutI32(slot, 0, 0);
  std::vector<uint8_t> old_slot;
  int32_t r = NextRecordNumber();
  DataHeader next = h_;
  if (h_.first_free != kNoFreeSlot) {
    // The deleted slot is read for two reasons: its first four bytes are the link to the next free
    // slot, and its old content is needed to undo a failed write.
    old_slot.resize(slot.size());
    if (int e = ReadSlot(r, old_slot)) return e;
    next.first_free = GetI32(old_slot, 0);
    next.free_count -= 1;
  } else {
    next.slot_count += 1;
  }
  // The header's counts are written by Flush only: while the flag is set nothing reads them
  // from the disk (a flagged file is rebuilt from its slots), so an add writes one block.
  int e = Check(file_->WriteAt(static_cast<uint64_t>(r) * h_.slot_length, slot), kErrDataWrite);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    // An empty old_slot means the record went into a new slot, so the undo shortens the file
    // instead of writing bytes back.
    Restore(r, old_slot, old, old_slot.empty());
    return e;
  }
  h_ = next;
  *recno = r;
  CachePut(r, slot);
  return kIsamOk;
}

int DataFile::AppendUncommitted(std::span<const uint8_t> slots) {
  if (broken_) return kErrBroken;
  const size_t len = static_cast<size_t>(h_.slot_length);
  if (slots.empty() || slots.size() % len != 0) return kErrRecordNumber;
  // With slot_count 10 and 2 slots already appended, the next one goes to slot 13. AddRecord
  // numbers new slots from slot_count alone and would land on slot 11, so a batch has to be
  // adopted or dropped before single adds resume.
  const uint64_t at = (static_cast<uint64_t>(h_.slot_count) + 1 + appended_) * len;
  if (int e = Check(file_->WriteAt(at, slots), kErrDataWrite)) return e;
  // Counted only after a successful write, so a retry goes to the same offset.
  appended_ += static_cast<int32_t>(slots.size() / len);
  return kIsamOk;
}

int DataFile::SyncAppended() {
  return Check(file_->Sync(), kErrDataSync);
}

std::vector<uint8_t> DataFile::HeaderWithAppended() const {
  // Works on a copy, leaving header_slot_ and the file as they are until AdoptAppended.
  std::vector<uint8_t> slot = header_slot_;
  PutI32(slot, H::kFirstFree, h_.first_free);
  PutI32(slot, H::kFreeCount, h_.free_count);
  PutI32(slot, H::kSlotCount, h_.slot_count + appended_);
  PutU8(slot, H::kUnsaved, 1);
  return slot;
}

int DataFile::AdoptAppended() {
  if (broken_) return kErrBroken;
  DataHeader next = h_;
  next.slot_count += appended_;
  next.unsaved = true;
  int e = WriteHeader(next);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    // The committed journal still holds this header: the next open writes it again.
    broken_ = true;
    return e;
  }
  // From here CheckRecordNumber lets the new slots through; until now ReadSlot refused them, so
  // the cache holds nothing stale for them.
  h_ = next;
  appended_ = 0;
  return kIsamOk;
}

void DataFile::DropAppended() {
  appended_ = 0;
}

int DataFile::DeleteRecord(int32_t recno) {
  if (int e = CheckRecordNumber(recno)) return e;
  if (int e = MarkUnsaved()) return e;
  const DataHeader old = h_;
  std::vector<uint8_t> old_slot(static_cast<size_t>(h_.slot_length));
  // Reads the whole slot although only four bytes change, because the cache takes whole slots
  // only.
  if (int e = ReadSlot(recno, old_slot)) return e;
  if (GetI32(old_slot, 0) != 0) return kErrSlotDeleted;
  // The link is -1 at the end of the chain, so a deleted slot's mark is never 0.
  uint8_t link[4];
  PutI32(link, 0, h_.first_free);
  DataHeader next = h_;
  // The deleted slot becomes the head. Deleting 5 and then 8 from a file with an empty chain
  // writes -1 into slot 5 and 5 into slot 8, leaving first_free at 8; the next add takes 8 and
  // puts first_free back to 5.
  next.first_free = recno;
  next.free_count += 1;
  int e = Check(file_->WriteAt(static_cast<uint64_t>(recno) * h_.slot_length, link), kErrDataWrite);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    // Only the four link bytes were written, so only those are put back; the rest of the record
    // stays on disk even after a successful delete.
    Restore(recno, std::span<const uint8_t>(old_slot).first(4), old, false);
    return e;
  }
  h_ = next;
  std::copy(link, link + 4, old_slot.begin());
  CachePut(recno, old_slot);
  return kIsamOk;
}

// Replaces the slot as a whole: a short rec leaves zeros after it, not the old bytes. The header
// is unchanged apart from the flag, so h_ itself serves as the state to restore.
int DataFile::WriteRecord(int32_t recno, std::span<const uint8_t> rec) {
  if (int e = CheckRecordNumber(recno)) return e;
  if (int e = MarkUnsaved()) return e;
  std::vector<uint8_t> old_slot(static_cast<size_t>(h_.slot_length));
  if (int e = ReadSlot(recno, old_slot)) return e;
  if (GetI32(old_slot, 0) != 0) return kErrSlotDeleted;
  std::vector<uint8_t> slot(rec.begin(), rec.end());
  slot.resize(old_slot.size(), 0);
  PutI32(slot, 0, 0);
  int e = Check(file_->WriteAt(static_cast<uint64_t>(recno) * h_.slot_length, slot), kErrDataWrite);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    Restore(recno, old_slot, h_, false);
    return e;
  }
  CachePut(recno, slot);
  return kIsamOk;
}

int DataFile::Flush() {
  if (broken_) return kErrBroken;
  if (!h_.unsaved) return kIsamOk;
  // The records must be durable before the header says clean. With a single sync at the end, a
  // crash could leave a cleared flag over records that never reached the disk.
  if (int e = Check(file_->Sync(), kErrDataSync)) return e;
  DataHeader clean = h_;
  clean.unsaved = false;
  int e = WriteHeader(clean);
  if (!e) e = Check(file_->Sync(), kErrDataSync);
  if (e) {
    // Leave the flag set on disk: the next open then rebuilds, which is always safe.
    Status first = failure_;
    if (WriteHeader(h_) != kIsamOk) broken_ = true;
    return Fail(e, first);
  }
  h_ = clean;
  return kIsamOk;
}

}  // namespace mx::drivers
