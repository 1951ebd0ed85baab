// The index of a keyed file pair: one LMDB environment in a single file (MDB_NOSUBDIR) with one
// database per key plus a small "meta" database. Duplicate keys are told apart by record
// number: each entry's LMDB key is the key text padded with zero bytes to the key's maximum
// length, the text's length, and the record number big-endian. Byte order of these entries is
// the index order: key text compared as unsigned bytes (a prefix first), then record number.
//
// Commits are not synced one by one (MDB_NOSYNC): the data file's unsaved-changes flag covers
// them, and Sync() makes the index durable before the flag is cleared. One program writes (the
// log's own lock); readers in other programs open the environment read-only beside it, and
// LMDB's lock file (<index>-lock) tells the writer which pages their snapshots still use.
// An kErrIndexIo has its cause in Failure() (the operation, the file and the system's reason).
//
// Readers and the data file: the meta database holds a change number that the writer makes
// odd before it changes the log and even when the change is whole (BeginChange, EndChange).
// A reader that read the data file between two equal, even change numbers read one state of
// the log, the state its index snapshot shows (see IsamFileBlock::OpenSnapshot).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"

struct MDB_env;
struct MDB_txn;

namespace mx::drivers {

struct KeyPosition {
  std::string text;
  int32_t recno = 0;
};

// What the data file looked like at the last flush, kept in the index so an index that
// belongs to another state of the data file is not trusted.
struct IndexStamp {
  int32_t first_free = 0, free_count = 0, slot_count = 0;
  bool operator==(const IndexStamp&) const = default;
};

class KeyIndex {
 public:
  ~KeyIndex();
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  // Opens (or with create, makes) the environment in path; max_length[k-1] is key k's maximum.
  // Fails with kErrOpenIndex when the file is missing, not an index, or lacks a key's database;
  // *cause says why. A new index starts with an odd change number: it is whole once its maker
  // ends the change. read_only: for a reader beside the writer (no create, every write fails).
  static int Open(const std::string& path, const std::vector<int>& max_length, bool create,
                  std::unique_ptr<KeyIndex>* out, Status* cause = nullptr, bool read_only = false);
  // LMDB's lock file of the index in path; removed with the index, so that a reader still
  // holding the old file keeps its own lock file and a new index gets a fresh one.
  static std::string LockFilePath(const std::string& path);

  int KeyCount() const { return static_cast<int>(max_length_.size()); }
  const Status& Failure() const { return failure_; }
  int Add(int key, const std::string& text, int32_t recno);
  int Delete(int key, const std::string& text, int32_t recno);  // kErrKeyNotFound when absent
  // Several keys of one record (texts[k-1] is key k's) added or deleted in one transaction:
  // all of them or, on failure, none.
  int AddAll(const std::vector<std::string>& texts, int32_t recno);
  int DeleteAll(const std::vector<std::string>& texts, int32_t recno);
  int Count(int key, uint64_t* n);
  int ReadStamp(IndexStamp* stamp, bool* found);
  int WriteStamp(const IndexStamp& stamp);
  // The key compositions the entries were built by, one per key; an index that never recorded
  // them reads as all 0.
  int ReadCompositions(std::vector<int>* out);
  int WriteCompositions(const std::vector<int>& compositions);
  int Sync();

  // The change number (0 when none was ever written): odd from BeginChange to EndChange. As the
  // snapshot sees it, or with latest as committed now.
  int ChangeNumber(uint64_t* n, bool latest = false);
  int BeginChange();  // makes the number odd (no-op when it is)
  int EndChange();    // makes it even again (no-op when it is)

  // A reader's snapshot: from HoldSnapshot until ReleaseSnapshot every read (browsing,
  // counts, the change number) sees the index as it was when the snapshot was taken.
  int HoldSnapshot();
  void ReleaseSnapshot();
  bool HasSnapshot() const { return snapshot_ != nullptr; }

  // Browsing within [low, high] (key texts): first, last, and the neighbours of pos.
  // kErrNoMoreKeys when there is none in range.
  int First(int key, const std::string& low, const std::string& high, KeyPosition* out);
  int Last(int key, const std::string& low, const std::string& high, KeyPosition* out);
  int Next(int key, const std::string& high, KeyPosition* pos);
  int Prev(int key, const std::string& low, KeyPosition* pos);
  // Up to max entries in range from the first one at or after from (a key text), in one read.
  int List(int key, const std::string& low, const std::string& high, size_t max,
           std::vector<KeyPosition>* out);
  // Every entry of key in order; visit returns false to stop.
  int ForEach(int key, const std::function<bool(const KeyPosition&)>& visit);

  // Entries gathered for Load, held encoded in fixed-width cells (a million keys fit in tens
  // of megabytes).
  class Batch {
   public:
    Batch() = default;
    Batch(int key, int max_length);  // for key (1..) of that maximum length
    // Room for n entries, so that adding them moves nothing.
    void Reserve(size_t n) { cells_.reserve(n * width_); }
    void Add(const std::string& text, int32_t recno);
    size_t size() const { return count_; }
    // Puts the entries in index order (Load does it when not done). Touches only this batch,
    // so batches of different keys may be sorted on different threads.
    void Sort();

   private:
    friend class KeyIndex;
    int key_ = 0;
    size_t max_ = 0, width_ = 0, count_ = 0;
    bool too_long_ = false, sorted_ = false;
    std::vector<char> cells_;
  };
  Batch NewBatch(int key) const;
  // Replaces the batch's key database with its entries, in one transaction.
  int Load(Batch& batch);

 private:
  KeyIndex(MDB_env* env, std::string path, std::vector<int> max_length, std::vector<unsigned> dbis,
           unsigned meta);
  // An LMDB result as our number (kErrKeyNotFound, kErrDuplicateEntry, else kErrIndexIo with
  // its cause noted); Begin and Commit a write or read transaction through it.
  int Fail(int rc, const char* what);
  int Begin(unsigned flags, MDB_txn** txn);
  int Commit(MDB_txn* txn);
  // Entries of the meta database by name.
  int GetMeta(const char* name, std::string* value, bool* found);
  int PutMeta(const char* name, const std::string& value);
  std::string Encode(int key, const std::string& text, uint32_t recno) const;
  KeyPosition Decode(int key, const void* data, size_t size) const;
  int CheckKey(int key, const std::string& text) const;
  // AddAll and DeleteAll: checks every text, then runs change(txn, key, entry) for each key in
  // one transaction, committed when all return 0 and aborted at the first error it returns.
  int ChangeAll(const std::vector<std::string>& texts, int32_t recno,
                const std::function<int(MDB_txn*, int, const std::string&)>& change);
  int Seek(int key, const std::string& bound, bool last, const std::string& other,
           KeyPosition* out);

  // The snapshot's transaction when one is held, else a new read-only transaction.
  int BeginRead(MDB_txn** txn);
  void EndRead(MDB_txn* txn);
  int StepChangeNumber(bool odd);

  MDB_env* env_;
  std::string path_;
  Status failure_;
  std::vector<int> max_length_;
  std::vector<unsigned> dbi_;
  unsigned meta_;
  MDB_txn* snapshot_ = nullptr;
};

}  // namespace mx::drivers
