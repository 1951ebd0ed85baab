// Adding many contacts as one all-or-nothing batch (imports and merges), with one durable
// commit at the end. The contacts' slots are written past the data file's last slot while its
// header still ends the file before them; Finish commits the new header (flag set, the slots
// counted) together with any other writes of the batch (an import's staged counters) as one
// redo journal (isam/write_journal.h), applies it, then adds the keys and flushes. Killed
// before the commit, the next open of the log cuts the slots off again; killed after it, the
// next open applies the journal again and, the flag being set, rebuilds the index. Either way
// the log holds every contact of the batch, counted, or none.
//
// The caller holds the log's lock and has closed its own store on the pair for the batch.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isam/write_journal.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {

// One batch over the pair named base. Add takes a contact the caller has checked; Finish must
// be called for the batch to happen at all. A batch dropped unfinished is undone.
//
// Keys: a batch that is small beside the log adds its contacts' keys one by one after the
// commit; a large one loads each key's whole index in one sorted pass (the existing entries
// with the new ones), far faster than inserting keys one by one.
class BatchAdd {
 public:
  BatchAdd(platform::FileSystem& fs, const std::string& base);
  ~BatchAdd();
  BatchAdd(const BatchAdd&) = delete;
  BatchAdd& operator=(const BatchAdd&) = delete;

  // expected: about how many contacts will be added (chooses how the keys are written). A
  // failure of the store carries its IsamError in the Status.
  Status Open(size_t expected);
  Status Add(const ContactRecord& contact);
  // Rewrites a contact of the log in its slot (an import marking it as QSL received) with the
  // batch's commit; its keys must not change (the index is not touched). Until then the log
  // still reads the old contact.
  Status Rewrite(int32_t recno, const ContactRecord& now, const ContactRecord& old);
  // Commits the contacts added and `also` (whole bytes at fixed places of other files of the
  // log, e.g. StagedFileSystem::Writes) as one. A failure: Committed() then tells whether the
  // batch still happened (it is finished by the next open).
  Status Finish(const std::vector<drivers::JournalWrite>& also = {});
  bool Committed() const { return committed_; }
  LogStore& Store() { return store_; }
  int added() const { return added_; }

 private:
  Status Begin(const char* what);
  Status WritePending();
  Status Commit(const std::vector<drivers::JournalWrite>& also);
  Status AddKeys();
  void Undo();

  platform::FileSystem& fs_;
  LogStore store_;
  // Readers of the log wait from Open to Finish: until the keys are loaded the slots written
  // are not in the index.
  std::optional<LogStore::Change> change_;
  std::string data_path_;                      // absolute
  std::vector<uint8_t> pending_;               // slots not yet written
  std::map<int32_t, ContactRecord> rewrites_;  // slot -> contact, written at the commit
  int added_ = 0;
  bool begun_ = false;  // the old size is on record: slots may stand past it
  bool committed_ = false;
  bool bulk_ = false;
  std::vector<drivers::KeyIndex::Batch> batches_;  // keys 1..3 at [0..2], when bulk_
  std::vector<int32_t> new_records_;               // the slots added, when not bulk_
};

}  // namespace mx
