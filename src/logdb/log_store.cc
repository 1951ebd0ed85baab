/*
 * Keeps each contact's slot in the data file and its three index keys in step. A change first
 * passes the open and broken tests in Writable, then holds a Change so that readers wait, then
 * moves keys and slot, taking back the finished steps when a later one fails. Outcomes go through
 * Set or Take into result_, which the failure texts are built from. A failed undo sets broken_,
 * and changes are then refused until the pair is opened again.
 */
#include "logdb/log_store.h"

#include <cctype>
#include <cstring>

#include "isam/write_journal.h"
#include "platform/file_system.h"

namespace mx {

using drivers::IsamFileBlock;
using drivers::IsamResult;

// The order of entries fixes the key numbers: the first entry is key 1. Opening, creating and
// rebuilding pass this same table, so the pair is described alike each time.
const drivers::KeyTable& LogKeyTable() {
  static const drivers::KeyTable kTable = {{kKeyMaxLength[1], true, kDateKeyComposition},
                                           {kKeyMaxLength[2], true, 0},
                                           {kKeyMaxLength[3], true, kDateKeyComposition}};
  return kTable;
}

std::string BuildSlotKey(std::span<const uint8_t> slot, int key) {
  ContactRecord c;
  // Copies the shorter of slot and record, so a longer slot's tail is left out and a shorter slot
  // is not read past its end.
  std::memcpy(c.bytes.data(), slot.data(), std::min(slot.size(), kContactSize));
  return BuildKey(c, key);
}

namespace {
std::vector<std::string> AllKeys(const ContactRecord& c) {
  std::vector<std::string> keys;
  for (int k = 1; k <= kKeyCount; ++k) keys.push_back(BuildKey(c, k));
  return keys;
}
}  // namespace

LogStore::LogStore(platform::FileSystem& fs, std::string base) : fs_(fs), base_(std::move(base)) {}

LogStore::~LogStore() {
  CloseLogStore();
}

std::string LogStore::DataPath() const {
  return drivers::PathsOf(base_).data;
}

bool LogStore::Set(int error, const Status& cause) {
  result_ = IsamResult{error == 0, error, error == 0 ? Status() : cause};
  return result_.ok;
}

std::string LogStore::FailureText() const {
  return drivers::FailureText(result_.error, result_.cause);
}

// Containment is tested both ways so that nothing is said twice. With the text "cannot read: disk
// full", the detail "disk full" returns the text alone, a detail holding the whole text replaces
// it, and "slot 7" gives "cannot read: disk full (slot 7)".
std::string LogStore::FailureText(const std::string& detail) const {
  std::string text = FailureText();
  if (detail.empty() || text.find(detail) != std::string::npos) return text;
  if (detail.find(text) != std::string::npos) return detail;
  return text + " (" + detail + ")";
}

Status LogStore::Failure(const std::string& what) const {
  return drivers::IsamStatus(result_.error, result_.cause, what);
}

bool LogStore::Take(const IsamResult& r) {
  result_ = r;
  return r.ok;
}

bool LogStore::Lock(std::string* message) {
  if (lock_) return Set(0);
  Status s = fs_.Lock(base_ + ".LCK", &lock_);
  if (s.ok()) return Set(0);
  bool busy = s.code() == StatusCode::kBusy;
  *message = busy ? "The log " + DataPath() + " is in use by another Marantix program."
                  : "The log " + DataPath() + " cannot be locked: " + s.message();
  return Set(busy ? drivers::kErrLocked : drivers::kErrLockFile, s);
}

// Tries the lock and lets it go again when probe leaves scope. Only kBusy counts as a running
// writer; another failure of the lock file answers false.
bool LogStore::WriterRunning() {
  std::unique_ptr<platform::FileLock> probe;
  return fs_.Lock(base_ + ".LCK", &probe).code() == StatusCode::kBusy;
}

bool LogStore::RebuildIndexWhenFree(std::string* detail) {
  if (lock_) return false;  // a holder of the lock opens with OpenRebuildingIndex itself
  std::string message;
  if (!Lock(&message)) return false;
  bool rebuilt = OpenRebuildingIndex(detail);
  // The pair is closed before the lock is let go, so the flush on closing still happens under it.
  CloseLogStore();
  lock_.reset();
  return rebuilt;
}

// On a closed store error_ stays 0, so ok() is true and the destructor has nothing to end. opened_
// remembers opens_: a Change begun at 1 finds 3 after a close and a reopen, and leaves the new
// pair alone.
LogStore::Change::Change(LogStore& store) : store_(store), opened_(store.opens_) {
  if (!store.file_) return;
  error_ = store.file_->BeginChange();
  begun_ = error_ == 0;
  if (!begun_) store.Set(error_, store.file_->Result().cause);  // the store's failure, said
}

LogStore::Change::~Change() {
  // Ended here unless the pair was closed meanwhile (closing ended it). A change number left
  // odd by a failure would keep readers waiting until the next open settles it.
  if (begun_ && store_.opens_ == opened_ && store_.file_) (void)store_.file_->EndChange();
}

bool LogStore::OpenSnapshot(std::string* detail, const std::vector<std::string>& also,
                            drivers::SnapshotFiles* also_bytes) {
  CloseLogStore();
  drivers::SnapshotRequest request;
  request.writer_running = !Locked() && WriterRunning();
  request.also = also;
  IsamResult r;
  file_ = IsamFileBlock::OpenSnapshot(fs_, base_, kLogSlotLength, LogKeyTable(), request,
                                      also_bytes, &r, detail);
  ++opens_;
  broken_ = false;
  return Take(r);
}

std::string LogStore::JournalPath() const {
  const std::string data = DataPath();
  return data.substr(0, data.size() - 4) + ".JNL";
}

bool LogStore::FinishInterruptedBatch(std::string* detail) {
  const std::string data = platform::AbsolutePath(DataPath());
  // Decides which paths the journal may name: the data file by its exact absolute path, or a name
  // ending in .PBF in either case, so country.pbf passes too.
  auto allowed = [&](const std::string& path) {
    if (path == data) return true;
    std::string ext = path.size() < 4 ? std::string() : path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".PBF";
  };
  drivers::JournalOutcome outcome;
  Status s = drivers::ReplayJournal(fs_, JournalPath(), allowed, &outcome);
  if (s.ok()) return true;
  if (detail) *detail = s.message();
  return Set(drivers::kErrJournal, s);
}

bool LogStore::Open(std::string* detail) {
  CloseLogStore();
  // Runs while the pair is closed, so that the file block opens a data file whose batch is already
  // finished or cut off. On failure nothing is opened.
  if (!FinishInterruptedBatch(detail)) return false;
  IsamResult r;
  file_ = IsamFileBlock::Open(fs_, base_, kLogSlotLength, LogKeyTable(), &r, detail);
  ++opens_;
  broken_ = false;
  return Take(r);
}

bool LogStore::RebuildMends(int isam_error) {
  return isam_error == drivers::kErrKeyComposition || isam_error == drivers::kErrOpenIndex;
}

bool LogStore::OpenRebuildingIndex(std::string* detail) {
  // Ok() serves both ways out: true after a good open, false for an error that a rebuild does not
  // mend, such as kErrJournal.
  if (Open(detail) || !RebuildMends(IsamError())) return Ok();
  if (detail) detail->clear();
  return RebuildAndOpen(nullptr, detail);
}

bool LogStore::Create() {
  CloseLogStore();
  IsamResult r;
  file_ = IsamFileBlock::Create(fs_, base_, kLogSlotLength, LogKeyTable(), &r);
  ++opens_;
  broken_ = false;
  return Take(r);
}

void LogStore::CloseLogStore() {
  // With nothing open, result_ is left alone, so an earlier failure survives a second close;
  // otherwise the outcome of this close replaces it.
  if (!file_) return;
  Take(file_->Close() ? IsamResult{} : file_->Result());
  file_.reset();
  ++opens_;
}

bool LogStore::Writable() {
  if (!file_) return Set(drivers::kErrNotOpen);
  if (broken_) return Set(drivers::kErrBroken);
  return true;
}

// Must be called straight after the failed undo step, since the cause is read from the file
// block's latest result. broken_ is set before hooks.fatal, so a change tried from inside the hook
// is already refused.
void LogStore::UndoFailed() {
  broken_ = true;
  Set(drivers::kErrUndoFailed, file_->Result().cause);
  if (hooks.fatal) hooks.fatal();
}

void LogStore::RemoveKeys(const ContactRecord& rec, int32_t recno, int from, int to) {
  for (int k = from; k <= to && !broken_; ++k)
    if (!file_->DeleteKey(k, recno, BuildKey(rec, k))) UndoFailed();
}

void LogStore::RestoreKeys(const ContactRecord& rec, int32_t recno, int from, int to) {
  for (int k = from; k <= to && !broken_; ++k)
    if (!file_->AddKey(k, recno, BuildKey(rec, k))) UndoFailed();
}

// The keys go in first and the slot last: the slot's durable write is what acknowledges the
// contact, and a record never stands in the data file without its keys.
bool LogStore::AddContact(const ContactRecord& rec, int candidate_country, int field,
                          bool skip_checks, bool update_totals) {
  if (!Writable()) return false;
  ContactRecord copy = rec;
  if (!skip_checks) {
    // A refused field returns false with error 0: Ok() is then true, which tells a refusal by the
    // checks from a failure of the store.
    if (hooks.check_fields && !hooks.check_fields(copy, field)) return Set(0) && false;
    int countries = hooks.country_count ? hooks.country_count() : 0;
    // Overwrites the caller's update_totals. With 3 countries in the table, 1 to 3 are counted and
    // 0 or 4 are not; without a country_count hook nothing is.
    update_totals = candidate_country >= 1 && candidate_country <= countries;
    copy.SetCountry(static_cast<int16_t>(candidate_country));  // the country being entered
  }
  copy.SetDeleteMark(0);
  Change change(*this);  // to the end of the count: a reader sees both or neither
  if (!change.ok()) return false;
  int32_t recno = file_->NextRecordNumber();
  // The three keys go in as one step: all of them, or on failure none.
  std::vector<std::string> keys = AllKeys(copy);
  if (!file_->AddKeys(recno, keys)) return Take(file_->Result());
  int32_t got = 0;
  if (!file_->AddRecord(copy.bytes, &got)) {
    // Saved before the undo, whose own calls replace the file block's result; the caller is told
    // why the add failed.
    IsamResult failed = file_->Result();
    if (!file_->DeleteKeys(recno, keys)) UndoFailed();
    return broken_ ? false : Take(failed);
  }
  // Counting comes last because keys and slot can still be taken out here, while no hook exists to
  // take a count back.
  if (update_totals && hooks.count_contact) {
    if (Status s = hooks.count_contact(copy); !s.ok()) {
      // The counters are as before: so is the log, and the entry keeps the contact.
      if (!file_->DeleteKeys(got, keys) || !file_->DeleteRecord(got)) UndoFailed();
      return broken_ ? false : Set(drivers::kErrTotalsWrite, s);
    }
  }
  return Set(0);
}

bool LogStore::UpdateContact(const ContactRecord& n, const ContactRecord& o, int32_t recno) {
  if (!Writable()) return false;
  if (!ContactsDiffer(n, o)) return Set(drivers::kErrNoChange);
  Change change(*this);
  if (!change.ok()) return false;
  // Per key: whether it changed, and whether O's key was there to delete (restored on undo).
  bool changed[kKeyCount + 1] = {}, had_old[kKeyCount + 1] = {};
  // Takes back the changed keys from 1 to upto. If the new key 3 cannot be added, undo(2) handles
  // the first two and the caller puts the old key 3 back itself, since changed[3] is not yet set.
  // After a failed slot write, undo(kKeyCount) covers all three.
  auto undo = [&](int upto) {
    for (int k = 1; k <= upto && !broken_; ++k) {
      if (!changed[k]) continue;
      RemoveKeys(n, recno, k, k);
      if (had_old[k]) RestoreKeys(o, recno, k, k);
    }
  };
  for (int k = 1; k <= kKeyCount; ++k) {
    std::string kn = BuildKey(n, k), ko = BuildKey(o, k);
    if (kn == ko) continue;
    // A missing old key does not stop the update: the new key is still added, and had_old stays
    // false so that undo does not add an entry that was not there.
    if (file_->DeleteKey(k, recno, ko)) {
      had_old[k] = true;
    } else if (file_->Error() != drivers::kErrKeyNotFound) {
      IsamResult failed = file_->Result();
      undo(k - 1);
      return broken_ ? false : Take(failed);
    }
    if (!file_->AddKey(k, recno, kn)) {
      IsamResult failed = file_->Result();
      undo(k - 1);
      if (had_old[k]) RestoreKeys(o, recno, k, k);
      return broken_ ? false : Take(failed);
    }
    changed[k] = true;
  }
  if (!file_->PutRec(recno, n.bytes)) {
    IsamResult failed = file_->Result();
    undo(kKeyCount);
    return broken_ ? false : Take(failed);
  }
  return Set(0);
}

bool LogStore::DeleteContact(const ContactRecord& rec, int32_t recno) {
  if (!Writable()) return false;
  if (rec.DeleteMark() != 0) return Set(drivers::kErrAlreadyDeleted);
  Change change(*this);
  if (!change.ok()) return false;
  // The keys are built from rec, so it must hold the contact as stored at recno; other contents
  // would name other keys.
  std::vector<std::string> keys = AllKeys(rec);
  if (!file_->DeleteKeys(recno, keys)) return Take(file_->Result());  // none deleted
  bool ok = file_->DeleteRecord(recno);
  // Kept now, because the calls that follow replace the file block's result.
  IsamResult result = file_->Result();
  if (!ok && !file_->AddKeys(recno, keys)) UndoFailed();
  FlushLog();  // whether the flush succeeds does not change the delete's result
  if (broken_) return false;
  if (!ok) return Take(result);
  return true;
}

void LogStore::FlushLog() {
  if (!file_) {
    Set(drivers::kErrNotOpen);
    return;
  }
  Take(file_->Flush() ? IsamResult{} : file_->Result());
}

int32_t LogStore::ContactCount() const {
  return file_ ? file_->UsedRecs() : 0;
}
int32_t LogStore::SlotCount() const {
  return file_ ? file_->FileLen() : 0;
}

bool LogStore::ReadContact(int32_t recno, ContactRecord* out) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->GetRec(recno, out->bytes) ? IsamResult{} : file_->Result());
}

bool LogStore::ReadSlots(int32_t first, std::span<uint8_t> out) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->GetRecs(first, out) ? IsamResult{} : file_->Result());
}

bool LogStore::WriteVersionLabel() {
  bool was_open = IsOpen();
  // The label is written through a separate file handle, so the pair is closed first. If the write
  // fails, the pair stays closed even when it was open before.
  CloseLogStore();
  std::unique_ptr<platform::File> f;
  std::string path = DataPath();
  Status s = fs_.Open(path, platform::OpenMode::kReadWrite, &f);
  if (s.ok())
    s = f->WriteAt(drivers::data_header::kVersion,
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kVersionLabel),
                                            drivers::data_header::kVersionLength));
  if (s.ok()) s = f->Sync();
  f.reset();
  if (!s.ok()) return Set(drivers::kErrVersionLabel, s);
  if (was_open) return Open();
  return Set(0);
}

bool LogStore::Rebuild(const drivers::RebuildProgressFn& progress, std::string* detail) {
  CloseLogStore();
  // The batch is settled first, so the rebuild reads slots that hold it whole or not at all.
  if (!FinishInterruptedBatch(detail)) return false;
  Status cause;
  int e = drivers::IsamRebuild(fs_, base_, kLogSlotLength, LogKeyTable(), BuildSlotKey, progress,
                               detail, &cause);
  return Set(e, cause);
}

bool LogStore::RebuildAndOpen(const drivers::RebuildProgressFn& progress, std::string* detail) {
  return Rebuild(progress, detail) && WriteVersionLabel() && Open(detail);
}

bool LogStore::FirstKey(int key, const std::string& low, const std::string& high,
                        drivers::KeyPosition* out) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->FirstKey(key, low, high, out) ? IsamResult{} : file_->Result());
}

bool LogStore::LastKey(int key, const std::string& low, const std::string& high,
                       drivers::KeyPosition* out) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->LastKey(key, low, high, out) ? IsamResult{} : file_->Result());
}

bool LogStore::NextKey(int key, const std::string& high, drivers::KeyPosition* pos) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->NextKey(key, high, pos) ? IsamResult{} : file_->Result());
}

bool LogStore::PrevKey(int key, const std::string& low, drivers::KeyPosition* pos) {
  if (!file_) return Set(drivers::kErrNotOpen);
  return Take(file_->PrevKey(key, low, pos) ? IsamResult{} : file_->Result());
}

// The keys are listed first and the slots then read in that order. If the third read fails, the
// result is false and the first two contacts remain in out.
bool LogStore::ListContacts(int key, const std::string& low, const std::string& high, size_t max,
                            std::vector<std::pair<int32_t, ContactRecord>>* out) {
  out->clear();
  if (!file_) return Set(drivers::kErrNotOpen);
  std::vector<drivers::KeyPosition> keys;
  if (!file_->ListKeys(key, low, high, max, &keys)) return Take(file_->Result());
  for (const drivers::KeyPosition& p : keys) {
    ContactRecord c;
    if (!file_->GetRec(p.recno, c.bytes)) return Take(file_->Result());
    out->emplace_back(p.recno, c);
  }
  return Set(0);
}

}  // namespace mx
