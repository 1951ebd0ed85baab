// The log store: the contact records of the log in MARANTIX.DAT (binding slot layout) with
// their three keys in MARANTIX.IX, kept consistent by the store operations below. Every
// operation sets the success flag and IsamError (isam/isam_errors.h), with the cause of an I/O
// failure in Cause() and the operator's text of any failure in FailureText(); a failure
// part-way is undone before the operation reports it, so the store reads exactly as before.
//
// Durability: AddContact, UpdateContact and DeleteContact return true only once the record is
// durable in the data file (fdatasync). The key changes are committed at once but made durable
// by FlushLog / CloseLogStore; the data file's unsaved-changes flag (set durably before the
// first change) makes the next open rebuild the index after a crash, so an acknowledged contact
// survives kill -9 and power loss.
//
// One program per log: Lock() takes an exclusive lock on MARANTIX.LCK beside the data file and
// keeps it for the store's life; a second program is refused before it writes anything.
// Programs that only read (marantix-log list, export, check, totals) take no lock: they open
// a snapshot beside the writer (OpenSnapshot), which every change of the writer brackets with
// a Change so that a snapshot never holds half of one.
//
// Totals hook: the store does not count contacts itself. AddContact calls hooks.count_contact
// (the totals' CountContact with commit) after a successful add whose update-totals flag holds
// (see AddContact); when counting fails (the counters are then as before) the contact is taken
// out again and AddContact fails with kErrTotalsWrite and the counters' cause. UpdateContact
// and DeleteContact adjust no totals: their callers (the editor, the browser) call
// AdjustTotalsForEdit / AdjustTotalsForDelete after a true result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "isam/isam_errors.h"
#include "isam/isam_file.h"
#include "isam/isam_rebuild.h"
#include "logdb/contact_record.h"

namespace mx::platform {
class FileSystem;
class FileLock;
}  // namespace mx::platform

namespace mx {

// The key descriptor table of the log: 3 keys of maximum lengths 17, 4 and 10, duplicates;
// keys 1 and 3 of composition kDateKeyComposition.
const drivers::KeyTable& LogKeyTable();
constexpr int kLogSlotLength = 256;
constexpr char kVersionLabel[] = "Version 2.01";

// BuildKey over raw slot bytes, the key-building callback of rebuild and conversion.
std::string BuildSlotKey(std::span<const uint8_t> slot, int key);

// What AddContact needs from the rest of the program; every member may be left unset.
struct LogHooks {
  // The entry-field checks (CheckField of fields 2..9, 15, 16 with row 0) on the copy to be
  // stored, given the entry-field number; shows RECORD.WIN and returns false when one fails.
  // The copy may be changed on the way (the entry screen stamps Autopilot's frozen date and
  // time on it). Unset: every field passes.
  std::function<bool(ContactRecord& copy, int field)> check_fields;
  // Number of records in COUNTRY.PBF (the update-totals test). Unset: 0.
  std::function<int()> country_count;
  // CountContact(copy, commit = true) of the totals: all of it, or on failure (returned)
  // nothing.
  std::function<Status(const ContactRecord&)> count_contact;
  // Suspends (true) and resumes (false) the packet display around a rebuild or conversion.
  std::function<void(bool suspend)> suspend_packet_display;
  // Called when an undo step itself failed: the program must stop through its exit path.
  std::function<void()> fatal;
};

class LogStore {
 public:
  // base: the file-block name, DataDirectory + "MARANTIX" (Station::LogFileBase()).
  LogStore(platform::FileSystem& fs, std::string base);
  ~LogStore();  // closes the pair (flushing it) when open
  LogStore(const LogStore&) = delete;
  LogStore& operator=(const LogStore&) = delete;

  LogHooks hooks;

  // Takes the one-program lock; false with *message set when another program has it
  // (kErrLocked, Cause() kBusy) or the lock file cannot be made or locked (kErrLockFile).
  bool Lock(std::string* message);
  bool Locked() const { return lock_ != nullptr; }
  // Whether another program holds that lock now (and so may be writing the log).
  bool WriterRunning();
  // For a reader that met an index the log's writer would rebuild (OpenRebuildingIndex): when
  // no program holds the log (one that did would have rebuilt it on opening), rebuilds it
  // under the lock as the program's start-up does. Leaves the store closed and the lock free.
  bool RebuildIndexWhenFree(std::string* detail);
  // Whether an open that failed with this error is mended by rebuilding the index from the
  // data file: an index missing, unusable or of an earlier key composition, or a log left
  // flagged by a program that ended without closing it.
  static bool RebuildMends(int isam_error);

  // Keeps readers waiting while one change of the log, and what goes with it (the totals it
  // moves), is made; AddContact, UpdateContact and DeleteContact hold one themselves, and a
  // caller that adjusts the totals after them holds one around both. Nests; does nothing
  // when the store is not open. ok() is false when the change could not be begun: the store
  // then holds the failure, and the caller changes nothing.
  class Change {
   public:
    explicit Change(LogStore& store);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

   private:
    LogStore& store_;
    uint64_t opened_;  // the store's open when the change began; a later one is not ended here
    bool begun_ = false;
    int error_ = 0;
  };

  // The file pair. Open fails with kErrOpenIndex (index missing/unusable, or flagged after a
  // crash: rebuild), kErrDataMissing (create instead) or a damaged-file number (*detail says
  // what; the file is left untouched and must not be rebuilt).
  // Finishes a batch a crash interrupted first (FinishInterruptedBatch).
  bool Open(std::string* detail = nullptr);
  // Open for the tools that hold the lock: an index the program's start-up would rebuild
  // (RebuildMends) is rebuilt first, as start-up does, so that nobody has to ask for it, after
  // a killed program or import as after an update of the key composition.
  bool OpenRebuildingIndex(std::string* detail);
  bool Create();  // a new empty pair; fails when the data file exists
  // Opens the pair read only on one consistent state of it, beside a program that may be
  // writing it, without taking the lock (drivers::IsamFileBlock::OpenSnapshot). Reading then
  // works as on an open store; changes fail with kErrReadOnly. also: files read in that same
  // state (the totals files), their bytes in *also_bytes. For another program's log: LMDB
  // allows no second environment on an index this process has open.
  bool OpenSnapshot(std::string* detail, const std::vector<std::string>& also = {},
                    drivers::SnapshotFiles* also_bytes = nullptr);
  bool IsSnapshot() const { return file_ && file_->IsSnapshot(); }
  bool IsOpen() const { return file_ != nullptr; }
  void CloseLogStore();  // flushes and closes when open

  // Unless skip_checks (the entry screen's save), the copy stored carries candidate_country
  // as its Country and is counted when that is a country of the table; with skip_checks the
  // record is stored as given and counted when update_totals says so.
  bool AddContact(const ContactRecord& rec, int candidate_country, int field, bool skip_checks,
                  bool update_totals);
  bool UpdateContact(const ContactRecord& new_rec, const ContactRecord& old_rec, int32_t recno);
  bool DeleteContact(const ContactRecord& rec, int32_t recno);
  void FlushLog();
  int32_t ContactCount() const;
  int32_t SlotCount() const;  // highest record number + 1
  bool ReadContact(int32_t recno, ContactRecord* out);
  // Whole slots first, first + 1, ... (live or deleted) into out in one read: for whole-log
  // passes.
  bool ReadSlots(int32_t first, std::span<uint8_t> out);
  // Puts "Version 2.01" at offsets 99..110 of the data file's header (closing and reopening
  // the pair around it when open). False when the file cannot be written.
  bool WriteVersionLabel();

  // The journal of an all-or-nothing batch (logdb/batch_add.h): BASE.JNL. When one was left
  // behind, applies it again or, when it was never committed, cuts the batch's slots off
  // (isam/write_journal.h); only the data file and the station's .PBF tables may be written.
  // False with kErrJournal (*detail says why) when that cannot be done: then nothing of the
  // log may be used.
  std::string JournalPath() const;
  bool FinishInterruptedBatch(std::string* detail);

  // Rebuild of the pair in place (closes it first when open; leaves it closed). progress as
  // for IsamRebuild. A damaged source fails with its number and *detail, untouched.
  bool Rebuild(const drivers::RebuildProgressFn& progress, std::string* detail);
  // Rebuild, the version label, and the pair opened again.
  bool RebuildAndOpen(const drivers::RebuildProgressFn& progress, std::string* detail);

  // Ordered access for the browser and the previous-contacts list: keys within [low, high].
  bool FirstKey(int key, const std::string& low, const std::string& high,
                drivers::KeyPosition* out);
  bool LastKey(int key, const std::string& low, const std::string& high, drivers::KeyPosition* out);
  bool NextKey(int key, const std::string& high, drivers::KeyPosition* pos);
  bool PrevKey(int key, const std::string& low, drivers::KeyPosition* pos);
  // Up to max contacts in range from the first, with their record numbers.
  bool ListContacts(int key, const std::string& low, const std::string& high, size_t max,
                    std::vector<std::pair<int32_t, ContactRecord>>* out);

  bool Ok() const { return result_.ok; }
  int IsamError() const { return result_.error; }
  // The platform failure behind the last error (ok when none), and the operator's text of it.
  const Status& Cause() const { return result_.cause; }
  std::string FailureText() const;
  // FailureText with what the detail of an open or rebuild adds to it, in brackets; only one
  // of the two when it holds the other (an I/O failure's detail is often its cause again).
  std::string FailureText(const std::string& detail) const;
  // The last failure as the Status a caller returns ("what: " and the FailureText, the number
  // as its payload).
  Status Failure(const std::string& what = "") const;
  // An undo step failed: the store refuses every change until reopened.
  bool Broken() const { return broken_; }
  const std::string& Base() const { return base_; }
  std::string DataPath() const;
  platform::FileSystem& Fs() { return fs_; }
  drivers::IsamFileBlock* FileBlock() { return file_.get(); }

 private:
  bool Set(int error, const Status& cause = Status());
  bool Take(const drivers::IsamResult& r);
  bool Writable();
  // Undo helpers: remove or add keys [from, to] of rec for recno; a failure breaks the store.
  void RemoveKeys(const ContactRecord& rec, int32_t recno, int from, int to);
  void RestoreKeys(const ContactRecord& rec, int32_t recno, int from, int to);
  void UndoFailed();

  platform::FileSystem& fs_;
  std::string base_;
  std::unique_ptr<platform::FileLock> lock_;
  std::unique_ptr<drivers::IsamFileBlock> file_;
  drivers::IsamResult result_;
  bool broken_ = false;
  uint64_t opens_ = 0;  // counts opens and closes of the pair, for Change
};

}  // namespace mx
