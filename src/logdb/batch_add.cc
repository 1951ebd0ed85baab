#include "logdb/batch_add.h"

namespace mx {
namespace {

constexpr size_t kWriteBytes = size_t{4} << 20;  // slots are written in pieces of this size

}  // namespace

BatchAdd::BatchAdd(platform::FileSystem& fs, const std::string& base)
    : fs_(fs), store_(fs, base), data_path_(platform::AbsolutePath(store_.DataPath())) {}

BatchAdd::~BatchAdd() {
  if (begun_ && !committed_) Undo();
}

bool BatchAdd::Fail(int error, const Status& cause) {
  if (failure_.empty()) {
    error_ = error;
    failure_ = drivers::FailureText(error, cause);
  }
  return false;
}

bool BatchAdd::NoteStoreFailure() {
  if (failure_.empty()) failure_ = store_.FailureText();
  return false;
}

void BatchAdd::Undo() {
  if (store_.IsOpen()) store_.FileBlock()->Data().DropAppended();
  store_.CloseLogStore();
  // Nothing committed: the replay cuts the data file back to its size before the batch.
  (void)store_.FinishInterruptedBatch(nullptr);
  begun_ = false;
}

bool BatchAdd::Open(size_t expected, std::string* detail) {
  if (!store_.Open(detail)) return false;
  // Loading a key's index costs about as much per existing entry as per new one, but a
  // hundred times less than inserting a key on its own.
  bulk_ = expected >= 64 && expected * 16 >= static_cast<size_t>(store_.ContactCount());
  if (!bulk_) return true;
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
  return true;
}

bool BatchAdd::Add(const ContactRecord& contact) {
  if (!store_.IsOpen() || committed_) return false;
  drivers::DataFile& data = store_.FileBlock()->Data();
  if (!begun_) {
    const uint64_t size = (static_cast<uint64_t>(data.Header().slot_count) + 1) * kLogSlotLength;
    if (Status s = drivers::BeginJournal(fs_, store_.JournalPath(), {{data_path_, size, {}}});
        !s.ok()) {
      store_.CloseLogStore();
      return Fail(drivers::kErrJournal, s);
    }
    begun_ = true;
  }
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
  return pending_.size() < kWriteBytes || WritePending();
}

bool BatchAdd::WritePending() {
  if (pending_.empty()) return true;
  drivers::DataFile& data = store_.FileBlock()->Data();
  int e = data.AppendUncommitted(pending_);
  pending_.clear();
  return e == drivers::kIsamOk || Fail(e, data.Failure());
}

bool BatchAdd::Commit(const std::vector<drivers::JournalWrite>& also) {
  drivers::DataFile& data = store_.FileBlock()->Data();
  if (!WritePending()) return false;
  if (int e = data.SyncAppended()) return Fail(e, data.Failure());
  const std::vector<uint8_t> header = data.HeaderWithAppended();
  std::vector<drivers::JournalWrite> writes{{data_path_, 0, header}};
  writes.insert(writes.end(), also.begin(), also.end());
  if (Status s = drivers::CommitJournal(fs_, store_.JournalPath(), writes); !s.ok())
    return Fail(drivers::kErrJournal, s);
  committed_ = true;
  // From here on the batch has happened; a failure below is finished by the next open.
  if (int e = data.AdoptAppended()) return Fail(e, data.Failure());
  if (Status s = drivers::ApplyJournalWrites(fs_, also); !s.ok())
    return Fail(drivers::kErrJournal, s);
  if (Status s = drivers::EndJournal(fs_, store_.JournalPath()); !s.ok())
    return Fail(drivers::kErrJournal, s);
  return true;
}

bool BatchAdd::AddKeys() {
  drivers::IsamFileBlock& file = *store_.FileBlock();
  bool loaded = true;
  for (drivers::KeyIndex::Batch& b : batches_) loaded = loaded && file.Index().Load(b) == 0;
  if (loaded && bulk_) return true;
  if (bulk_) {
    // A failed load leaves that key's index as it was: put the new keys in one by one.
    new_records_.clear();
    for (int32_t r = file.FileLen() - added_; r < file.FileLen(); ++r) new_records_.push_back(r);
  }
  for (int32_t recno : new_records_) {
    ContactRecord c;
    if (!file.GetRec(recno, c.bytes)) return false;
    for (int k = 1; k <= kKeyCount; ++k)
      if (!file.AddKey(k, recno, BuildKey(c, k)) && file.Error() != drivers::kErrDuplicateEntry)
        return false;
  }
  return true;
}

bool BatchAdd::Finish(const std::vector<drivers::JournalWrite>& also) {
  if (!store_.IsOpen()) return false;
  if (added_ == 0 && also.empty()) {
    store_.CloseLogStore();
    return store_.Ok();
  }
  if (!Commit(also)) {
    if (!committed_) Undo();
    return false;
  }
  bool ok = AddKeys() || Fail(store_.FileBlock()->Error(), store_.FileBlock()->Result().cause);
  batches_.clear();
  store_.FlushLog();
  if (!store_.Ok()) ok = NoteStoreFailure();
  store_.CloseLogStore();  // a close that goes through clears the store's failure
  if (!store_.Ok()) ok = NoteStoreFailure();
  return ok;
}

}  // namespace mx
