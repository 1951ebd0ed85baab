#include "logdb/batch_add.h"

#include "isam/isam_errors.h"

namespace mx {
namespace {

constexpr size_t kWriteBytes = size_t{4} << 20;  // slots are written in pieces of this size

Status BlockFailure(const drivers::IsamFileBlock& file, const std::string& what) {
  return drivers::IsamStatus(file.Error(), file.Result().cause, what);
}

Status DataFailure(int error, const drivers::DataFile& data, const std::string& what) {
  return drivers::IsamStatus(error, data.Failure(), what);
}

Status JournalFailure(const Status& cause, const std::string& what) {
  return drivers::IsamStatus(drivers::kErrJournal, cause, what);
}

}  // namespace

BatchAdd::BatchAdd(platform::FileSystem& fs, const std::string& base)
    : fs_(fs), store_(fs, base), data_path_(platform::AbsolutePath(store_.DataPath())) {}

BatchAdd::~BatchAdd() {
  if (begun_ && !committed_) Undo();
}

void BatchAdd::Undo() {
  if (store_.IsOpen()) store_.FileBlock()->Data().DropAppended();
  change_.reset();
  store_.CloseLogStore();
  // Nothing committed: the replay cuts the data file back to its size before the batch.
  (void)store_.FinishInterruptedBatch(nullptr);
  begun_ = false;
}

Status BatchAdd::Open(size_t expected) {
  if (!store_.Open()) return store_.Failure("the log cannot be opened");
  change_.emplace(store_);
  if (!change_->ok()) {
    Status s = store_.Failure("the log cannot be marked as changing");
    change_.reset();
    store_.CloseLogStore();
    return s;
  }
  // Loading a key's index costs about as much per existing entry as per new one, but a
  // hundred times less than inserting a key on its own.
  bulk_ = expected >= 64 && expected * 16 >= static_cast<size_t>(store_.ContactCount());
  if (!bulk_) return Status::Ok();
  drivers::KeyIndex& index = store_.FileBlock()->Index();
  for (int k = 1; k <= kKeyCount; ++k) {
    batches_.push_back(index.NewBatch(k));
    drivers::KeyIndex::Batch& b = batches_.back();
    int e = index.ForEach(k, [&](const drivers::KeyPosition& p) {
      b.Add(p.text, p.recno);
      return true;
    });
    if (e != drivers::kIsamOk) {
      bulk_ = false;  // keys one by one, then
      batches_.clear();
      break;
    }
  }
  return Status::Ok();
}

Status BatchAdd::Add(const ContactRecord& contact) {
  const char* what = "a contact could not be stored";
  if (!store_.IsOpen() || committed_)
    return drivers::IsamStatus(drivers::kErrNotOpen, Status::Ok(), what);
  drivers::DataFile& data = store_.FileBlock()->Data();
  if (Status s = Begin(what); !s.ok()) return s;
  ContactRecord copy = contact;
  copy.SetDeleteMark(0);
  const int32_t recno = data.Header().slot_count + 1 + data.AppendedCount() +
                        static_cast<int32_t>(pending_.size() / kLogSlotLength);
  pending_.insert(pending_.end(), copy.bytes.begin(), copy.bytes.end());
  if (bulk_)
    for (int k = 1; k <= kKeyCount; ++k) batches_[k - 1].Add(BuildKey(copy, k), recno);
  else
    new_records_.push_back(recno);
  ++added_;
  return pending_.size() < kWriteBytes ? Status::Ok() : WritePending();
}

Status BatchAdd::Begin(const char* what) {
  if (begun_) return Status::Ok();
  drivers::DataFile& data = store_.FileBlock()->Data();
  const uint64_t size = (static_cast<uint64_t>(data.Header().slot_count) + 1) * kLogSlotLength;
  if (Status s = drivers::BeginJournal(fs_, store_.JournalPath(), {{data_path_, size, {}}});
      !s.ok()) {
    change_.reset();
    store_.CloseLogStore();
    return JournalFailure(s, what);
  }
  begun_ = true;
  return Status::Ok();
}

Status BatchAdd::WritePending() {
  if (pending_.empty()) return Status::Ok();
  drivers::DataFile& data = store_.FileBlock()->Data();
  int e = data.AppendUncommitted(pending_);
  pending_.clear();
  return e ? DataFailure(e, data, "a contact could not be stored") : Status::Ok();
}

Status BatchAdd::Commit(const std::vector<drivers::JournalWrite>& also) {
  const char* what = "the log could not take the batch";
  drivers::DataFile& data = store_.FileBlock()->Data();
  if (Status s = WritePending(); !s.ok()) return s;
  if (int e = data.SyncAppended()) return DataFailure(e, data, what);
  const std::vector<uint8_t> header = data.HeaderWithAppended();
  std::vector<drivers::JournalWrite> writes{{data_path_, 0, header}};
  // The contacts of the log the batch marks, in their slots, and the other files' writes: all
  // made again by a replay.
  std::vector<drivers::JournalWrite> rest;
  for (const auto& [recno, c] : rewrites_)
    rest.push_back({data_path_, static_cast<uint64_t>(recno) * kLogSlotLength, c.bytes});
  rest.insert(rest.end(), also.begin(), also.end());
  writes.insert(writes.end(), rest.begin(), rest.end());
  if (Status s = drivers::CommitJournal(fs_, store_.JournalPath(), writes); !s.ok())
    return JournalFailure(s, what);
  committed_ = true;
  // From here on the batch has happened; a failure below is finished by the next open.
  what = "the batch is stored but could not be finished; the next open of the log finishes it";
  if (int e = data.AdoptAppended()) return DataFailure(e, data, what);
  if (Status s = drivers::ApplyJournalWrites(fs_, rest); !s.ok()) return JournalFailure(s, what);
  if (Status s = drivers::EndJournal(fs_, store_.JournalPath()); !s.ok())
    return JournalFailure(s, what);
  return Status::Ok();
}

Status BatchAdd::Rewrite(int32_t recno, const ContactRecord& now, const ContactRecord& old) {
  for (int k = 1; k <= kKeyCount; ++k)
    if (BuildKey(now, k) != BuildKey(old, k))  // a caller's error
      return Status::Error(StatusCode::kInvalid, "a rewrite may not change a key");
  const char* what = "a contact could not be marked as confirmed";
  if (!store_.IsOpen() || committed_)
    return drivers::IsamStatus(drivers::kErrNotOpen, Status::Ok(), what);
  if (recno < 1 || recno >= store_.FileBlock()->Data().Header().slot_count + 1)
    return drivers::IsamStatus(drivers::kErrRecordNumber, Status::Ok(), what);
  if (Status s = Begin(what); !s.ok()) return s;
  ContactRecord copy = now;
  copy.SetDeleteMark(0);
  rewrites_[recno] = copy;
  return Status::Ok();
}

Status BatchAdd::AddKeys() {
  const char* what = "the new contacts' keys could not be stored";
  drivers::IsamFileBlock& file = *store_.FileBlock();
  bool loaded = true;
  for (drivers::KeyIndex::Batch& b : batches_) loaded = loaded && file.Index().Load(b) == 0;
  if (loaded && bulk_) return Status::Ok();
  if (bulk_) {
    // A failed load leaves that key's index as it was: put the new keys in one by one.
    new_records_.clear();
    for (int32_t r = file.FileLen() - added_; r < file.FileLen(); ++r) new_records_.push_back(r);
  }
  for (int32_t recno : new_records_) {
    ContactRecord c;
    if (!file.GetRec(recno, c.bytes)) return BlockFailure(file, what);
    for (int k = 1; k <= kKeyCount; ++k)
      if (!file.AddKey(k, recno, BuildKey(c, k)) && file.Error() != drivers::kErrDuplicateEntry)
        return BlockFailure(file, what);
  }
  return Status::Ok();
}

Status BatchAdd::Finish(const std::vector<drivers::JournalWrite>& also) {
  const char* what = "the log could not be made durable";
  if (!store_.IsOpen()) return drivers::IsamStatus(drivers::kErrNotOpen, Status::Ok(), what);
  if (added_ == 0 && rewrites_.empty() && also.empty()) {
    change_.reset();
    store_.CloseLogStore();
    return store_.Ok() ? Status::Ok() : store_.Failure(what);
  }
  if (Status s = Commit(also); !s.ok()) {
    if (!committed_) Undo();
    return s;
  }
  Status s = AddKeys();
  batches_.clear();
  store_.FlushLog();
  if (s.ok() && !store_.Ok()) s = store_.Failure(what);
  change_.reset();
  store_.CloseLogStore();  // a close that goes through clears the store's failure
  if (s.ok() && !store_.Ok()) s = store_.Failure(what);
  return s;
}

}  // namespace mx
