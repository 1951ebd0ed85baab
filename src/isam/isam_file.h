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
// The caller keeps one program per log (a lock, see LogStore); a file pair is used by one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

  bool Ok() const { return result_.ok; }
  int Error() const { return result_.error; }
  const IsamResult& Result() const { return result_; }
  const PairPaths& Paths() const { return paths_; }

  // Flushes and closes both files; the object is unusable afterwards.
  bool Close();
  bool Flush();

  bool AddRecord(std::span<const uint8_t> record, int32_t* recno);
  bool DeleteRecord(int32_t recno);
  bool GetRec(int32_t recno, std::span<uint8_t> out);   // a live or a deleted slot
  bool GetRecs(int32_t first, std::span<uint8_t> out);  // consecutive slots, one read
  bool PutRec(int32_t recno, std::span<const uint8_t> record);
  int32_t NextRecordNumber() const;
  int32_t FileLen() const;   // highest record number + 1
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
  // The data file itself, for a batch's appended slots.
  DataFile& Data() { return *data_; }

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
};

}  // namespace mx::drivers
