#include "logdb/batch_add.h"

#include "isam/isam_errors.h"

namespace mx {

struct DeferredSyncFileSystem::Entry {
  std::unique_ptr<platform::File> file;  // the base file; null once the opener closed it
  bool pending = false;                  // a sync was deferred and not yet made
  Status closed_sync;                    // a sync made when the opener closed it
};

namespace {

// A failed call on the file pair itself (the batch's bulk path goes round the store).
Status BlockFailure(const drivers::IsamFileBlock& file, const std::string& what) {
  return drivers::IsamStatus(file.Error(), file.Result().cause, what);
}

class DeferredFile : public platform::File {
 public:
  DeferredFile(std::shared_ptr<DeferredSyncFileSystem::Entry> e, const bool& deferring)
      : e_(std::move(e)), deferring_(deferring) {}
  // Closing a file with a deferred sync syncs it first: nothing written here is left unsynced.
  ~DeferredFile() override {
    if (e_->pending) e_->closed_sync = e_->file->Sync();
    e_->pending = false;
    e_->file.reset();
  }
  Status ReadAt(uint64_t o, std::span<uint8_t> out, size_t* got) override {
    return e_->file->ReadAt(o, out, got);
  }
  Status WriteAt(uint64_t o, std::span<const uint8_t> data) override {
    return e_->file->WriteAt(o, data);
  }
  Status Sync() override {
    if (deferring_) {
      e_->pending = true;
      return Status::Ok();
    }
    e_->pending = false;
    return e_->file->Sync();
  }
  Status Size(uint64_t* size) override { return e_->file->Size(size); }
  Status Truncate(uint64_t size) override { return e_->file->Truncate(size); }

 private:
  std::shared_ptr<DeferredSyncFileSystem::Entry> e_;
  const bool& deferring_;
};

}  // namespace

DeferredSyncFileSystem::~DeferredSyncFileSystem() = default;

Status DeferredSyncFileSystem::Open(const std::string& path, platform::OpenMode mode,
                                    std::unique_ptr<platform::File>* out) {
  auto e = std::make_shared<Entry>();
  Status s = base_.Open(path, mode, &e->file);
  if (!s.ok()) return s;
  files_.push_back(e);
  *out = std::make_unique<DeferredFile>(e, deferring_);
  return Status::Ok();
}

Status DeferredSyncFileSystem::SyncDeferred() {
  Status first;
  for (auto& e : files_) {
    Status s = e->closed_sync;
    if (e->pending && e->file) s = e->file->Sync();
    e->pending = false;
    if (!s.ok() && first.ok()) first = s;
  }
  return first;
}

BatchAdd::BatchAdd(platform::FileSystem& fs, const std::string& base)
    : fs_(fs), store_(fs_, base) {}

BatchAdd::~BatchAdd() {
  // An unfinished batch still leaves every written contact durable, with the flag set.
  fs_.SetDeferring(false);
  (void)fs_.SyncDeferred();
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
  if (!bulk_) {
    if (!store_.AddContact(contact, contact.Country(), 0, true, false))
      return store_.Failure("a contact could not be stored");
  } else {
    ContactRecord copy = contact;
    copy.SetDeleteMark(0);
    int32_t recno = 0;
    drivers::IsamFileBlock& file = *store_.FileBlock();
    if (!file.AddRecord(copy.bytes, &recno))
      return BlockFailure(file, "a contact could not be stored");
    for (int k = 1; k <= kKeyCount; ++k) batches_[k - 1].Add(BuildKey(copy, k), recno);
    new_records_.push_back(recno);
  }
  // Only after the first durable add is the unsaved-changes flag on disk.
  fs_.SetDeferring(true);
  ++added_;
  return Status::Ok();
}

Status BatchAdd::LoadKeys() {
  drivers::IsamFileBlock& file = *store_.FileBlock();
  bool loaded = true;
  for (drivers::KeyIndex::Batch& b : batches_) loaded = loaded && file.Index().Load(b) == 0;
  if (loaded) return Status::Ok();
  // A failed load leaves that key's index as it was: put the new keys in one by one (a key
  // already there from a load that went through is no fault).
  for (int32_t recno : new_records_) {
    ContactRecord c;
    if (!file.GetRec(recno, c.bytes))
      return BlockFailure(file, "the new contacts' keys could not be stored");
    for (int k = 1; k <= kKeyCount; ++k)
      if (!file.AddKey(k, recno, BuildKey(c, k)) && file.Error() != drivers::kErrDuplicateEntry)
        return BlockFailure(file, "the new contacts' keys could not be stored");
  }
  return Status::Ok();
}

Status BatchAdd::Finish() {
  const char* what = "the log could not be made durable";
  fs_.SetDeferring(false);
  // The syncs held back are those of the data file's slots and header.
  Status s = fs_.SyncDeferred();
  if (!s.ok()) s = drivers::IsamStatus(drivers::kErrDataSync, s, what);
  if (bulk_ && added_ > 0) {
    Status loaded = LoadKeys();
    if (s.ok()) s = loaded;
  }
  batches_.clear();
  store_.FlushLog();
  if (s.ok() && !store_.Ok()) s = store_.Failure(what);
  change_.reset();
  store_.CloseLogStore();
  if (s.ok() && !store_.Ok()) s = store_.Failure(what);
  return s;
}

}  // namespace mx
