// The keyed file manager: a file pair of a data file (<base>.DAT, fixed slots, see data_file.h)
// and an index (<base>.IX, one LMDB environment, see key_index.h). Every operation sets the
// success flag Ok() and the error number Error() (isam_errors.h; 0 after success) and returns
// the success flag as well.
//
// Durability: AddRecord, DeleteRecord and PutRec are durable in the data file when they return
// true; key changes are committed to the index but made durable only by Flush and Close. Both
// are covered by the data file's unsaved-changes flag, which is set before the first change and
// cleared by Flush once data and index are durable: a pair found flagged fails to open with
// kErrOpenIndex and is rebuilt from its data file.
//
// The caller keeps one writing program per log (a lock, see LogStore); a file pair is used by
// one thread. Other programs read beside the writer through OpenSnapshot: the writer brackets
// every change with BeginChange and EndChange (the index's change number, key_index.h), and a
// reader copies the data file between two equal change numbers that show no change under way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "isam/data_file.h"
#include "isam/key_index.h"
#include "platform/file_system.h"

namespace mx::drivers {

struct KeyDescriptor {
  int max_length = 0;
  bool duplicates = true;
};
using KeyTable = std::vector<KeyDescriptor>;
// Each key's maximum length, as the index takes them.
std::vector<int> KeyMaxLengths(const KeyTable& keys);

// The last call's result, kept by each file pair. cause is the failure of the platform call
// behind an I/O error number (which file, which operation, the system's reason: "write
// LOGS/MARANTIX.DAT: No space left on device"); ok when there is none.
struct IsamResult {
  bool ok = true;
  int error = 0;
  Status cause;
};

// Builds key `key` (1-based) of a record.
using KeyBuilder = std::function<std::string(std::span<const uint8_t> record, int key)>;

// Starts the file manager: buffers is the page-buffer limit asked for, reserve the heap to
// leave free. Fails with kErrStartBuffers when fewer than 8 buffers can be had; *status is the
// number of buffers obtained. The index manages its own pages, so the start always succeeds
// for a limit of 8 or more.
int IsamStart(int32_t reserve_bytes, int32_t buffers, int32_t* status);

// Paths of a file-pair name: "BASE" is BASE.DAT + BASE.IX; "DATA;INDEX" is DATA.DAT +
// INDEX.IX (the index base taken in the data base's directory when it has none of its own).
// An existing file is found by exact name first, then case-insensitively.
struct PairPaths {
  std::string data, index;
};
PairPaths PathsOf(const std::string& name);

// What a reader asks of OpenSnapshot.
struct SnapshotRequest {
  // Whether a writer holds the log's lock: then a change number left odd is a change under way
  // (wait for it), and a flagged data file is in use rather than left by a crash.
  bool writer_running = false;
  // Further files read in the same state of the log (the totals files beside it).
  std::vector<std::string> also;
  // How long to wait for a moment without a change before giving up with kErrLogChanging: a
  // contact's change takes milliseconds, an import or a rebuild seconds.
  int wait_ms = 10000;
};
// The bytes of SnapshotRequest::also, in its order; nullopt for a file that does not exist.
using SnapshotFiles = std::vector<std::optional<std::vector<uint8_t>>>;

class IsamFileBlock {
 public:
  ~IsamFileBlock();
  IsamFileBlock(const IsamFileBlock&) = delete;
  IsamFileBlock& operator=(const IsamFileBlock&) = delete;

  // Creates a new, empty pair (fails when the data file exists) and opens it.
  static std::unique_ptr<IsamFileBlock> Create(platform::FileSystem& fs, const std::string& name,
                                               int slot_length, const KeyTable& keys,
                                               IsamResult* result);
  // Opens an existing pair; *detail describes a damaged data file.
  static std::unique_ptr<IsamFileBlock> Open(platform::FileSystem& fs, const std::string& name,
                                             int slot_length, const KeyTable& keys,
                                             IsamResult* result, std::string* detail = nullptr);
  // Opens the pair read only on one state of it, beside a writer: the index as a snapshot and
  // the data file copied into memory, with no change between them. Reads then see that state
  // whatever the writer does; every change fails with kErrReadOnly. Fails as Open does for a
  // damaged pair, with kErrOpenIndex for a pair left flagged by a crash (no writer running),
  // and with kErrLogChanging when no quiet moment came in request.wait_ms.
  static std::unique_ptr<IsamFileBlock> OpenSnapshot(platform::FileSystem& fs,
                                                     const std::string& name, int slot_length,
                                                     const KeyTable& keys,
                                                     const SnapshotRequest& request,
                                                     SnapshotFiles* also, IsamResult* result,
                                                     std::string* detail = nullptr);
  bool IsSnapshot() const { return index_ && index_->HasSnapshot(); }

  bool Ok() const { return result_.ok; }
  int Error() const { return result_.error; }
  const IsamResult& Result() const { return result_; }
  const PairPaths& Paths() const { return paths_; }

  // Flushes and closes both files; the object is unusable afterwards.
  bool Close();
  bool Flush();

  // Brackets one change of the log and what goes with it, so that readers wait for its end:
  // the data file is flagged and the change number made odd at the outermost Begin, and even
  // again at the matching End. Nests. They return an error number; a failure is in Result()
  // too, with its cause.
  int BeginChange();
  int EndChange();

  bool AddRecord(std::span<const uint8_t> record, int32_t* recno);
  bool DeleteRecord(int32_t recno);
  bool GetRec(int32_t recno, std::span<uint8_t> out);  // a live or a deleted slot
  bool PutRec(int32_t recno, std::span<const uint8_t> record);
  int32_t NextRecordNumber() const;
  int32_t FileLen() const;   // highest record number + 1
  bool Flagged() const;      // the data file's unsaved-changes flag (a snapshot: as copied)
  int32_t UsedRecs() const;  // live records
  int KeyCount() const;

  bool AddKey(int key, int32_t recno, const std::string& text);
  bool DeleteKey(int key, int32_t recno, const std::string& text);
  // Keys 1..texts.size() of one record in one step: all of them or none.
  bool AddKeys(int32_t recno, const std::vector<std::string>& texts);
  bool DeleteKeys(int32_t recno, const std::vector<std::string>& texts);

  // Ordered browsing over one key between a low and a high key text (both inclusive).
  bool FirstKey(int key, const std::string& low, const std::string& high, KeyPosition* out);
  bool LastKey(int key, const std::string& low, const std::string& high, KeyPosition* out);
  bool NextKey(int key, const std::string& high, KeyPosition* pos);
  bool PrevKey(int key, const std::string& low, KeyPosition* pos);
  // Up to max keys in range from the first, read in one pass.
  bool ListKeys(int key, const std::string& low, const std::string& high, size_t max,
                std::vector<KeyPosition>* out);

  // The index itself, for the consistency check.
  KeyIndex& Index() { return *index_; }

 private:
  IsamFileBlock(PairPaths paths, std::unique_ptr<DataFile> data, std::unique_ptr<KeyIndex> index);
  bool Set(int error, const Status& cause = Status());
  bool SetData(int error);   // cause from the data file
  bool SetIndex(int error);  // cause from the index
  bool Writable();

  PairPaths paths_;
  std::unique_ptr<DataFile> data_;
  std::unique_ptr<KeyIndex> index_;
  IsamResult result_;
  int change_depth_ = 0;
};

}  // namespace mx::drivers
