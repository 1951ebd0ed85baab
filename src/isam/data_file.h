// The data file of a keyed file pair: slot 0 is the header, slot n (n >= 1) holds record n at
// byte offset n * slot length. Deleted slots form a last-in-first-out chain through their first
// four bytes (-1 ends it). Header byte 20 is the unsaved-changes flag: it is made durable before
// the first change after an open or a flush and cleared only by Flush, so a file found flagged
// was not closed cleanly and its counts and chain are not trusted (the rebuild reads its slots).
//
// Every error number that comes from a failed read, write or sync (kErrDataRead, kErrDataWrite,
// kErrDataSync, kErrDataOpen, kErrCreate) has its cause beside it: Failure() after a call on the
// object, *cause after Create and Open (the file, the operation and the system's reason).
//
// While the flag is set the header's counts on disk are stale (Flush writes them): nothing reads
// them then, since a flagged file is rebuilt from its slots. Every change is all-or-nothing as
// seen through this object: a failed write or sync puts the
// old bytes back; when even that fails the object refuses further changes (Broken()).
// All I/O goes through the platform File seam.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace mx::drivers {

constexpr int32_t kNoFreeSlot = -1;

namespace data_header {
constexpr size_t kFirstFree = 0;    // int32, -1 when the chain is empty
constexpr size_t kFreeCount = 4;    // int32
constexpr size_t kSlotCount = 8;    // int32, highest record number ever allocated
constexpr size_t kSlotLength = 12;  // int32
constexpr size_t kKeyCount = 16;    // int32
constexpr size_t kUnsaved = 20;     // byte, 1 while changes are not yet made durable
constexpr size_t kVersion = 99;     // 12 characters, no length byte
constexpr size_t kVersionLength = 12;
constexpr size_t kMinSize = kVersion + kVersionLength;  // smallest slot that holds a header
}  // namespace data_header

struct DataHeader {
  int32_t first_free = kNoFreeSlot;
  int32_t free_count = 0;
  int32_t slot_count = 0;
  int32_t slot_length = 0;
  int32_t key_count = 0;
  bool unsaved = false;
};

// Decodes the header fields of a header slot (at least kMinSize bytes).
DataHeader DecodeHeader(std::span<const uint8_t> slot);
// Checks slot length, key count and file size against what the caller expects. With
// allow_torn_tail a trailing partial slot (a crash during an append) is accepted. Returns an
// error number (0 when good) and a description of the fault in *detail.
int CheckHeader(const DataHeader& h, uint64_t file_size, int slot_length, int key_count,
                bool allow_torn_tail, std::string* detail);

class DataFile {
 public:
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Creates a new file holding only the header (-1, 0, 0, slot length, keys, flag 0, zeros),
  // made durable. Fails when the file exists.
  static int Create(platform::FileSystem& fs, const std::string& path, int slot_length,
                    int key_count, std::unique_ptr<DataFile>* out, Status* cause = nullptr);
  // Opens and checks the header, the size and (when the flag is clear) the free chain.
  // A set unsaved-changes flag fails with kErrOpenIndex unless allow_unsaved.
  static int Open(platform::FileSystem& fs, const std::string& path, int slot_length, int key_count,
                  bool allow_unsaved, std::unique_ptr<DataFile>* out, std::string* detail,
                  Status* cause = nullptr);
  // The file as a reader copied it into image (an ImageFile; path names it in messages),
  // checked as Open checks it. A flagged copy's header counts are stale by design (a flush
  // writes them): its counts are taken from the slots instead. Read only: every change fails.
  static int OpenImage(std::unique_ptr<platform::File> image, const std::string& path,
                       int slot_length, int key_count, std::unique_ptr<DataFile>* out,
                       std::string* detail, Status* cause = nullptr);

  const DataHeader& Header() const { return h_; }
  int32_t LiveCount() const { return h_.slot_count - h_.free_count; }
  // The record number the next AddRecord will use: the head of the free chain, else a new slot.
  int32_t NextRecordNumber() const;
  bool Broken() const { return broken_; }
  const std::string& Path() const { return path_; }
  // The cause of the last I/O error number a call returned.
  const Status& Failure() const { return failure_; }

  int ReadSlot(int32_t recno, std::span<uint8_t> out);
  // Whole slots first, first + 1, ... into out (a multiple of the slot length) in one read,
  // past the cache: for reading the whole file in order.
  int ReadSlots(int32_t first, std::span<uint8_t> out);
  // Stores rec (its first four bytes written 0) in NextRecordNumber(); durable on success.
  int AddRecord(std::span<const uint8_t> rec, int32_t* recno);
  // Puts a live slot on the free chain; durable on success.
  int DeleteRecord(int32_t recno);
  // Rewrites a live slot (first four bytes written 0); durable on success.
  int WriteRecord(int32_t recno, std::span<const uint8_t> rec);
  // A batch's slots, written after the last one while the header still ends the file before
  // them: slots.size() a multiple of the slot length, live marks as given, no sync. Until
  // AdoptAppended they are nobody's (see isam/write_journal.h); AppendedCount() of them so far.
  int AppendUncommitted(std::span<const uint8_t> slots);
  int32_t AppendedCount() const { return appended_; }
  int SyncAppended();
  // The header slot as AdoptAppended writes it: the appended slots counted, the flag set.
  std::vector<uint8_t> HeaderWithAppended() const;
  // Writes HeaderWithAppended durably; the appended slots become records.
  int AdoptAppended();
  // Forgets the appended slots (the caller has cut the file back).
  void DropAppended();
  // Sets the unsaved-changes flag and makes it durable (no-op when already set).
  int MarkUnsaved();
  // Makes everything durable and clears the flag. The caller makes the index durable first.
  int Flush();

 private:
  DataFile(std::unique_ptr<platform::File> file, std::string path, std::vector<uint8_t> header);
  // Open and OpenImage over an opened file.
  static int OpenOver(std::unique_ptr<platform::File> f, const std::string& path, int slot_length,
                      int key_count, bool allow_unsaved, bool image, std::unique_ptr<DataFile>* out,
                      std::string* detail, Status* cause);
  // The slot and free counts of the slots themselves (a deleted slot's mark is never 0).
  int CountSlots(uint64_t file_size);
  int WriteHeader(const DataHeader& h);
  // Notes cause as the failure behind error and returns error; Check does so unless s is ok.
  int Fail(int error, Status cause);
  int Check(const Status& s, int error);
  Status ShortRead(int32_t slot) const;
  int CheckRecordNumber(int32_t recno) const;
  int CheckChain(std::string* detail);
  // Puts back the slot bytes and in-memory header of before a failed change; marks the file
  // broken when the disk cannot be put back.
  void Restore(int32_t recno, std::span<const uint8_t> old_slot, const DataHeader& old_header,
               bool truncate);

  // A direct-mapped cache of recently read or written slots, so listing a few contacts costs
  // no system calls when they were seen lately. Written through on every successful change;
  // emptied whenever a change fails (the disk may then hold anything for that slot).
  bool CacheGet(int32_t recno, std::span<uint8_t> out) const;
  void CachePut(int32_t recno, std::span<const uint8_t> slot);
  void CacheDrop(int32_t recno);
  void CacheClear();
  static constexpr size_t kCacheSlots = 32768;  // 8 MiB of 256-byte slots

  std::unique_ptr<platform::File> file_;
  std::string path_;
  std::vector<int32_t> cache_tag_;    // record number held by each cache line, 0 for none
  std::vector<uint8_t> cache_data_;   // kCacheSlots slots
  std::vector<uint8_t> header_slot_;  // raw header bytes, so uninterpreted ones survive
  DataHeader h_;
  int32_t appended_ = 0;  // slots written past slot_count by AppendUncommitted
  bool broken_ = false;
  bool image_ = false;  // a copy in memory: read only, and no cache in front of it
  Status failure_;
};

}  // namespace mx::drivers
