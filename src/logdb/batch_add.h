// Adding many contacts with one durable commit at the end (imports and merges). The contacts
// are added through an own LogStore over the same file pair whose files defer their syncs:
// the first contact is added durably (so the unsaved-changes flag is on disk before any other
// change), the rest without a sync each, and Finish makes data and index durable and clears
// the flag. A crash part-way leaves the flag set, so the next open rebuilds the index from
// the data file: the contacts written so far are kept, none is half-stored.
//
// The caller holds the log's lock and has closed its own store on the pair for the batch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {

// Files opened here defer Sync while deferring is on; SyncDeferred syncs each file that had
// a sync deferred (every file opened here stays known until SyncDeferred).
class DeferredSyncFileSystem : public platform::FileSystem {
 public:
  explicit DeferredSyncFileSystem(platform::FileSystem& base) : base_(base) {}
  ~DeferredSyncFileSystem() override;
  void SetDeferring(bool on) { deferring_ = on; }
  bool Deferring() const { return deferring_; }
  Status SyncDeferred();

  Status Open(const std::string& path, platform::OpenMode mode,
              std::unique_ptr<platform::File>* out) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  Status Remove(const std::string& path) override { return base_.Remove(path); }
  Status Rename(const std::string& from, const std::string& to) override {
    return base_.Rename(from, to);
  }
  Status SyncDir(const std::string& dir) override { return base_.SyncDir(dir); }
  Status Lock(const std::string& path, std::unique_ptr<platform::FileLock>* out) override {
    return base_.Lock(path, out);
  }

  struct Entry;  // one file opened here

 private:
  platform::FileSystem& base_;
  bool deferring_ = false;
  std::vector<std::shared_ptr<Entry>> files_;
};

// One batch over the pair named base. Add stores a contact the caller has checked; Finish must
// be called for the batch to be durable and fails when it could not be. A failure of the store
// carries its IsamError in the Status.
//
// Keys: a batch that is small beside the log adds each contact's keys as it goes; a large one
// writes only the data slots as it goes and loads each key's whole index at Finish in one
// sorted pass (the existing entries with the new ones), far faster than inserting keys one by
// one. Until then the unsaved-changes flag on disk covers the slots written without keys.
class BatchAdd {
 public:
  BatchAdd(platform::FileSystem& fs, const std::string& base);
  ~BatchAdd();
  BatchAdd(const BatchAdd&) = delete;
  BatchAdd& operator=(const BatchAdd&) = delete;

  // expected: about how many contacts will be added (chooses how the keys are written).
  Status Open(size_t expected);
  Status Add(const ContactRecord& contact);
  Status Finish();
  LogStore& Store() { return store_; }
  int added() const { return added_; }

 private:
  Status LoadKeys();

  DeferredSyncFileSystem fs_;
  LogStore store_;
  // Readers of the log wait from Open to Finish: until the keys are loaded the slots written
  // are not in the index.
  std::optional<LogStore::Change> change_;
  int added_ = 0;
  bool bulk_ = false;
  std::string finish_failure_;
  std::vector<drivers::KeyIndex::Batch> batches_;  // keys 1..3 at [0..2], when bulk_
  std::vector<int32_t> new_records_;               // the slots added, when bulk_
};

}  // namespace mx
