/*
 * Keeps the keys of a data file's records in one LMDB environment: a database per key, whose
 * entries hold text and record number in the entry key and an empty value, and a meta database for
 * the stamp, the compositions and the change number. Encode gives entries whose plain byte order
 * is the index order, and lookups, range bounds and bulk loads rest on that. Reads use the held
 * snapshot if there is one, else a transaction of their own. Writes commit at once but are durable
 * only after Sync. Bulk loads run from Batch::Add through Sort to Load.
 */
#include "isam/key_index.h"

#include <lmdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "isam/isam_errors.h"

namespace mx::drivers {
namespace {

// Room for any log on a 64-bit address space; the file itself grows only as pages are used.
constexpr size_t kMapSize = size_t{16} << 30;

// LMDB's failures are either the system's errno (ENOSPC, EIO, EACCES) or its own codes.
Status LmdbStatus(int rc, const std::string& what) {
  if (rc > 0) return Status::FromErrno(rc, what);
  // A full map is told apart as lack of space, like a full disk; LMDB's other own codes count as
  // I/O errors.
  StatusCode code = rc == MDB_MAP_FULL ? StatusCode::kNoSpace : StatusCode::kIoError;
  return Status::Error(code, what + ": " + mdb_strerror(rc));
}

// The change number's entry in the meta database.
constexpr char kChangeKey[] = "change";

// A cursor in the held snapshot, or in a read-only transaction of its own; closed (and its own
// transaction ended) when it goes out of scope.
class ReadCursor {
 public:
  // A failure to begin or to open the cursor is kept in rc_ and leaves cur_ null, so rc() must be
  // checked before Get is called.
  ReadCursor(MDB_env* env, MDB_txn* held, MDB_dbi dbi) : own_(held == nullptr) {
    txn_ = held;
    if (own_) rc_ = mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn_);
    if (rc_ == 0) rc_ = mdb_cursor_open(txn_, dbi, &cur_);
  }
  ~ReadCursor() {
    if (cur_) mdb_cursor_close(cur_);
    // Only a transaction begun here is ended; the held snapshot must outlive the cursor for later
    // reads.
    if (own_ && txn_) mdb_txn_abort(txn_);
  }
  int rc() const { return rc_; }
  // Positions with op; returns 0, MDB_NOTFOUND or an error.
  int Get(MDB_cursor_op op, MDB_val* k) {
    // The value is dropped because entries keep their data in the key. *k then points into LMDB's
    // map and is valid only while the transaction lives, so it must be decoded before the cursor
    // goes out of scope.
    MDB_val v;
    return mdb_cursor_get(cur_, k, &v, op);
  }

 private:
  bool own_;
  MDB_txn* txn_ = nullptr;
  MDB_cursor* cur_ = nullptr;
  int rc_ = 0;
};

// The same order LMDB uses by default: bytes first, then the shorter one first, so "AB" sorts
// before "ABC". The range checks agree with the cursor's movements only while this holds.
int Compare(const MDB_val& a, const std::string& b) {
  size_t n = std::min(a.mv_size, b.size());
  int c = std::memcmp(a.mv_data, b.data(), n);
  if (c != 0) return c;
  return a.mv_size < b.size() ? -1 : (a.mv_size > b.size() ? 1 : 0);
}

}  // namespace

KeyIndex::KeyIndex(MDB_env* env, std::string path, std::vector<int> max_length,
                   std::vector<unsigned> dbis, unsigned meta)
    : env_(env),
      path_(std::move(path)),
      max_length_(std::move(max_length)),
      dbi_(std::move(dbis)),
      meta_(meta) {}

// A missing entry and a duplicate are answers rather than failures: they get their own error
// numbers and leave failure_ as it was. Other codes are kept there with the path.
int KeyIndex::Fail(int rc, const char* what) {
  if (rc == MDB_NOTFOUND) return kErrKeyNotFound;
  if (rc == MDB_KEYEXIST) return kErrDuplicateEntry;
  failure_ = LmdbStatus(rc, std::string(what) + " " + path_);
  return kErrIndexIo;
}

// LMDB frees the transaction even when the commit fails, so the caller must not abort it
// afterwards.
int KeyIndex::Commit(MDB_txn* txn) {
  int rc = mdb_txn_commit(txn);
  return rc == 0 ? kIsamOk : Fail(rc, "write");
}

int KeyIndex::Begin(unsigned flags, MDB_txn** txn) {
  int rc = mdb_txn_begin(env_, nullptr, flags, txn);
  return rc == 0 ? kIsamOk : Fail(rc, "read");
}

KeyIndex::~KeyIndex() {
  // LMDB wants no transaction open when its environment is closed, so the snapshot goes first.
  ReleaseSnapshot();
  mdb_env_close(env_);
}

std::string KeyIndex::LockFilePath(const std::string& path) {
  return path + "-lock";  // LMDB's name for it beside a MDB_NOSUBDIR environment
}

int KeyIndex::Open(const std::string& path, const std::vector<int>& max_length, bool create,
                   std::unique_ptr<KeyIndex>* out, Status* cause, bool read_only) {
  Status scratch;
  if (!cause) cause = &scratch;
  if (read_only) create = false;
  // Opened for writing, LMDB would make a missing file itself; testing first turns that into
  // kErrOpenIndex and leaves no empty index behind.
  if (!create && access(path.c_str(), F_OK) != 0) {
    *cause = Status::FromErrno(errno, "open " + path);
    return kErrOpenIndex;
  }
  MDB_env* env = nullptr;
  if (int rc = mdb_env_create(&env); rc != 0) {
    *cause = LmdbStatus(rc, "open " + path);
    return kErrIndexIo;
  }
  mdb_env_set_mapsize(env, kMapSize);
  // One database per key and one more for meta; LMDB takes this limit only before the environment
  // is opened.
  mdb_env_set_maxdbs(env, static_cast<MDB_dbi>(max_length.size() + 1));
  // MDB_NOSYNC leaves commits unflushed until Sync. MDB_NOTLS ties a reader slot to its
  // transaction instead of its thread, so one thread can hold a snapshot and still start another
  // read transaction, as ChangeNumber does for the latest number.
  unsigned env_flags = MDB_NOSUBDIR | MDB_NOSYNC | MDB_NOTLS | (read_only ? MDB_RDONLY : 0);
  int rc = mdb_env_open(env, path.c_str(), env_flags, 0644);
  if (rc != 0) {
    mdb_env_close(env);
    *cause = LmdbStatus(rc, "open " + path);
    return create ? kErrCreate : kErrOpenIndex;
  }
  // A truncated file would be mapped past its end; refuse it rather than fault on a read.
  MDB_envinfo info;
  MDB_stat st;
  struct stat fst;
  // Page numbers start at 0, hence the + 1: with a last page of 9 and pages of 4096 bytes the file
  // must have at least 40960 bytes.
  if (mdb_env_info(env, &info) != 0 || mdb_env_stat(env, &st) != 0 ||
      stat(path.c_str(), &fst) != 0 ||
      static_cast<uint64_t>(info.me_last_pgno + 1) * st.ms_psize >
          static_cast<uint64_t>(fst.st_size)) {
    mdb_env_close(env);
    *cause = Status::Error(StatusCode::kCorrupt, path + " is shorter than the index it holds");
    return kErrOpenIndex;
  }
  // Reader slots of programs that ended without closing the index would hold pages forever.
  if (!read_only) {
    int dead = 0;
    (void)mdb_reader_check(env, &dead);
  }
  MDB_txn* txn = nullptr;
  if (rc = mdb_txn_begin(env, nullptr, read_only ? MDB_RDONLY : 0, &txn); rc != 0) {
    mdb_env_close(env);
    *cause = LmdbStatus(rc, "open " + path);
    return kErrOpenIndex;
  }
  std::vector<unsigned> dbis;
  unsigned flags = create ? MDB_CREATE : 0;
  bool good = true;
  // Two keys give the databases "key1" and "key2". Without MDB_CREATE a missing one makes the open
  // fail, so an index with fewer keys than asked for is refused.
  for (size_t k = 1; k <= max_length.size() && good; ++k) {
    MDB_dbi dbi;
    std::string name = "key" + std::to_string(k);
    good = mdb_dbi_open(txn, name.c_str(), flags, &dbi) == 0;
    dbis.push_back(dbi);
  }
  MDB_dbi meta = 0;
  good = good && mdb_dbi_open(txn, "meta", flags, &meta) == 0;
  if (good && create) {
    // Put in the transaction that makes the databases, so no other reader can find them without
    // the odd number. Opening an existing index with create sets its number back to 1 too.
    uint64_t building = 1;  // odd until the maker has filled it
    // The size leaves out the terminating zero, as the strlen in GetMeta and PutMeta does for the
    // other names.
    MDB_val kv{sizeof kChangeKey - 1, const_cast<char*>(kChangeKey)},
        vv{sizeof building, &building};
    good = mdb_put(txn, meta, &kv, &vv, 0) == 0;
  }
  // The commit is needed even when nothing was written: database handles opened in a transaction
  // become usable by later ones only once it commits, and an abort closes them.
  rc = good ? mdb_txn_commit(txn) : 0;
  if (!good || rc != 0) {
    // After a failed commit the transaction is already gone, so only the path that never tried to
    // commit aborts.
    if (!good) mdb_txn_abort(txn);
    mdb_env_close(env);
    *cause = good ? LmdbStatus(rc, "write " + path)
                  : Status::Error(StatusCode::kCorrupt, path + " lacks a key's database");
    return create ? kErrCreate : kErrOpenIndex;
  }
  out->reset(new KeyIndex(env, path, max_length, std::move(dbis), meta));
  return kIsamOk;
}

// Layout: the text padded with zeros to the key's maximum, one length byte, then the record number
// with its high byte first. With a maximum of 4, "AB" and record 258 give 'A' 'B' 0 0 2 0 0 1 2.
// Entries thus sort by text, then by record number, and the length tells "AB" from "AB" followed
// by a zero byte. The single byte limits lengths to 255. Longer text is cut here, which range
// bounds rely on; CheckKey refuses it for changes.
std::string KeyIndex::Encode(int key, const std::string& text, uint32_t recno) const {
  size_t max = static_cast<size_t>(max_length_[key - 1]);
  std::string e = text.substr(0, max);
  size_t len = e.size();
  e.resize(max, '\0');
  e.push_back(static_cast<char>(len));
  for (int shift = 24; shift >= 0; shift -= 8) e.push_back(static_cast<char>(recno >> shift));
  return e;
}

KeyPosition KeyIndex::Decode(int key, const void* data, size_t size) const {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t max = static_cast<size_t>(max_length_[key - 1]);
  KeyPosition pos;
  // An entry of another width was not made for this key's maximum; the position is then returned
  // as default-constructed.
  if (size != max + 5) return pos;
  // The limit keeps a length byte larger than the maximum from taking in bytes past the text.
  size_t len = std::min<size_t>(p[max], max);
  pos.text.assign(reinterpret_cast<const char*>(p), len);
  pos.recno = static_cast<int32_t>((uint32_t{p[max + 1]} << 24) | (uint32_t{p[max + 2]} << 16) |
                                   (uint32_t{p[max + 3]} << 8) | uint32_t{p[max + 4]});
  return pos;
}

// Keys count from 1 while the vectors count from 0. A text of exactly the maximum length passes.
int KeyIndex::CheckKey(int key, const std::string& text) const {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  if (text.size() > static_cast<size_t>(max_length_[key - 1])) return kErrBadKey;
  return kIsamOk;
}

int KeyIndex::Add(int key, const std::string& text, int32_t recno) {
  if (int e = CheckKey(key, text)) return e;
  std::string k = Encode(key, text, static_cast<uint32_t>(recno));
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  MDB_val kv{k.size(), k.data()}, vv{0, nullptr};
  // The record number is part of the entry, so two records may share a text; only the same text
  // with the same record number fails, with kErrDuplicateEntry.
  int rc = mdb_put(txn, dbi_[key - 1], &kv, &vv, MDB_NOOVERWRITE);
  if (rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "write");
  }
  return Commit(txn);
}

// Text and record number must both match the stored entry; otherwise LMDB finds nothing and the
// result is kErrKeyNotFound.
int KeyIndex::Delete(int key, const std::string& text, int32_t recno) {
  if (int e = CheckKey(key, text)) return e;
  std::string k = Encode(key, text, static_cast<uint32_t>(recno));
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  MDB_val kv{k.size(), k.data()};
  int rc = mdb_del(txn, dbi_[key - 1], &kv, nullptr);
  if (rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "write");
  }
  return Commit(txn);
}

int KeyIndex::ChangeAll(const std::vector<std::string>& texts, int32_t recno,
                        const std::function<int(MDB_txn*, int, const std::string&)>& change) {
  // texts[0] belongs to key 1, and so on. They are checked before the write transaction begins, so
  // a bad text costs no wait for LMDB's single writer lock.
  for (size_t k = 1; k <= texts.size(); ++k)
    if (int e = CheckKey(static_cast<int>(k), texts[k - 1])) return e;
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  for (size_t k = 1; k <= texts.size(); ++k) {
    int key = static_cast<int>(k);
    if (int e = change(txn, key, Encode(key, texts[k - 1], static_cast<uint32_t>(recno)))) {
      // One failing key undoes the changes already made to the keys before it, so a record's
      // entries change together or not at all.
      mdb_txn_abort(txn);
      return e;
    }
  }
  return Commit(txn);
}

// If key 3 turns out to be a duplicate, the entries just put for keys 1 and 2 vanish with the
// transaction.
int KeyIndex::AddAll(const std::vector<std::string>& texts, int32_t recno) {
  return ChangeAll(texts, recno, [this](MDB_txn* txn, int key, const std::string& e) {
    MDB_val kv{e.size(), const_cast<char*>(e.data())}, vv{0, nullptr};
    int rc = mdb_put(txn, dbi_[key - 1], &kv, &vv, MDB_NOOVERWRITE);
    return rc == 0 ? kIsamOk : Fail(rc, "write");
  });
}

int KeyIndex::DeleteAll(const std::vector<std::string>& texts, int32_t recno) {
  return ChangeAll(texts, recno, [this](MDB_txn* txn, int key, const std::string& e) {
    MDB_val kv{e.size(), const_cast<char*>(e.data())};
    int rc = mdb_del(txn, dbi_[key - 1], &kv, nullptr);
    return rc == 0 ? kIsamOk : Fail(rc, "write");
  });
}

// Each success must be paired with EndRead, with no change of snapshot in between: EndRead tells a
// borrowed transaction from a new one by comparing it with snapshot_.
int KeyIndex::BeginRead(MDB_txn** txn) {
  if (snapshot_) {
    *txn = snapshot_;
    return kIsamOk;
  }
  return Begin(MDB_RDONLY, txn);
}

void KeyIndex::EndRead(MDB_txn* txn) {
  if (txn != snapshot_) mdb_txn_abort(txn);
}

int KeyIndex::Count(int key, uint64_t* n) {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  MDB_txn* txn = nullptr;
  if (int e = BeginRead(&txn)) return e;
  MDB_stat st;
  // LMDB keeps this count with the database, so nothing is scanned. It counts entries, so a text
  // shared by three records counts three times.
  int rc = mdb_stat(txn, dbi_[key - 1], &st);
  EndRead(txn);
  if (rc != 0) return Fail(rc, "read");
  *n = st.ms_entries;
  return kIsamOk;
}

// A name that is absent is no error: the result is kIsamOk with *found false and *value untouched.
int KeyIndex::GetMeta(const char* name, std::string* value, bool* found) {
  MDB_txn* txn = nullptr;
  if (int e = BeginRead(&txn)) return e;
  MDB_val kv{std::strlen(name), const_cast<char*>(name)}, vv;
  int rc = mdb_get(txn, meta_, &kv, &vv);
  *found = rc == 0;
  // The bytes are copied before EndRead, because they lie in the map and may be reused once the
  // transaction ends.
  if (*found) value->assign(static_cast<const char*>(vv.mv_data), vv.mv_size);
  EndRead(txn);
  return (rc == 0 || rc == MDB_NOTFOUND) ? kIsamOk : Fail(rc, "read");
}

int KeyIndex::PutMeta(const char* name, const std::string& value) {
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  MDB_val kv{std::strlen(name), const_cast<char*>(name)},
      vv{value.size(), const_cast<char*>(value.data())};
  // Without flags the put replaces an earlier value of the same name.
  if (int rc = mdb_put(txn, meta_, &kv, &vv, 0); rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "write");
  }
  return Commit(txn);
}

// A stamp that is not exactly three 32-bit numbers counts as not found. They are read in the
// machine's own byte order and in the order WriteStamp puts them.
int KeyIndex::ReadStamp(IndexStamp* stamp, bool* found) {
  std::string v;
  int e = GetMeta("stamp", &v, found);
  *found = *found && v.size() == sizeof(int32_t) * 3;
  if (*found) {
    int32_t f[3];
    std::memcpy(f, v.data(), sizeof f);
    *stamp = IndexStamp{f[0], f[1], f[2]};
  }
  return e;
}

namespace {

// The change number as a transaction sees it (0 when absent); LMDB's failure, else 0.
int GetChangeNumber(MDB_txn* txn, MDB_dbi meta, uint64_t* n) {
  MDB_val kv{sizeof kChangeKey - 1, const_cast<char*>(kChangeKey)}, vv;
  int rc = mdb_get(txn, meta, &kv, &vv);
  *n = 0;
  // A value of another size leaves 0, as an absent one does. It is copied bytewise because data in
  // the map need not be aligned for a 64-bit read.
  if (rc == 0 && vv.mv_size == sizeof *n) std::memcpy(n, vv.mv_data, sizeof *n);
  return rc == MDB_NOTFOUND ? 0 : rc;
}

}  // namespace

// With latest, a new transaction looks past a held snapshot at what is committed now; without it,
// the number belongs to the state other reads see. Comparing the two shows whether the snapshot
// has been overtaken.
int KeyIndex::ChangeNumber(uint64_t* n, bool latest) {
  MDB_txn* txn = nullptr;
  if (int e = latest ? Begin(MDB_RDONLY, &txn) : BeginRead(&txn)) return e;
  int rc = GetChangeNumber(txn, meta_, n);
  if (latest) {
    mdb_txn_abort(txn);
  } else {
    EndRead(txn);
  }
  return rc == 0 ? kIsamOk : Fail(rc, "read");
}

// One step of the change number to the wanted parity (odd: a change is under way), read and
// written in one write transaction.
int KeyIndex::StepChangeNumber(bool odd) {
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  uint64_t n = 0;
  if (int rc = GetChangeNumber(txn, meta_, &n); rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "read");
  }
  // The number only steps up, and only when its parity is wrong: from 4, BeginChange gives 5, a
  // second BeginChange leaves 5, and EndChange gives 6. A finished change therefore always leaves
  // a number different from the one before it.
  if ((n % 2 == 1) == odd) {
    mdb_txn_abort(txn);
    return kIsamOk;
  }
  ++n;
  MDB_val kv{sizeof kChangeKey - 1, const_cast<char*>(kChangeKey)}, vv{sizeof n, &n};
  if (int rc = mdb_put(txn, meta_, &kv, &vv, 0); rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "write");
  }
  return Commit(txn);
}

// Calls do not nest: after two of these a single EndChange already ends the change.
int KeyIndex::BeginChange() {
  return StepChangeNumber(true);
}

int KeyIndex::EndChange() {
  return StepChangeNumber(false);
}

// Until it is released, reads see the index as it is now, without later commits, even those made
// through this object. If the new snapshot cannot be begun, none is held and reads use their own
// transactions again. LMDB cannot reuse the pages a snapshot still sees, so holding one long makes
// the file grow under changes.
int KeyIndex::HoldSnapshot() {
  ReleaseSnapshot();
  return Begin(MDB_RDONLY, &snapshot_);
}

void KeyIndex::ReleaseSnapshot() {
  if (snapshot_) mdb_txn_abort(snapshot_);
  // Cleared so that BeginRead never hands out an ended transaction and a second release does
  // nothing.
  snapshot_ = nullptr;
}

int KeyIndex::WriteStamp(const IndexStamp& stamp) {
  int32_t v[3] = {stamp.first_free, stamp.free_count, stamp.slot_count};
  return PutMeta("stamp", std::string(reinterpret_cast<const char*>(v), sizeof v));
}

// One byte per key, in key order.
int KeyIndex::ReadCompositions(std::vector<int>* out) {
  std::string v;
  bool found = false;
  int e = GetMeta("keys", &v, &found);
  // The result has one number per key whatever was stored: with three keys and two stored bytes
  // the third stays 0, and surplus bytes are ignored.
  out->assign(max_length_.size(), 0);
  for (size_t k = 0; found && k < v.size() && k < out->size(); ++k)
    (*out)[k] = static_cast<uint8_t>(v[k]);
  return e;
}

int KeyIndex::WriteCompositions(const std::vector<int>& compositions) {
  std::string v;
  // One byte each, so only values from 0 to 255 come back unchanged.
  for (int c : compositions) v.push_back(static_cast<char>(c));
  return PutMeta("keys", v);
}

int KeyIndex::Sync() {
  // The 1 forces the flush; without it LMDB would skip it for an environment opened with
  // MDB_NOSYNC.
  int rc = mdb_env_sync(env_, 1);
  return rc == 0 ? kIsamOk : Fail(rc, "sync");
}

// Bounds of a range as entry encodings: an entry is in [low, high] when its encoding is at or
// after LowBound(low) and before HighBound(high). Record numbers never reach 0xFFFFFFFF.
int KeyIndex::Seek(int key, const std::string& bound, bool last, const std::string& other,
                   KeyPosition* out) {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  size_t max = static_cast<size_t>(max_length_[key - 1]);
  ReadCursor c(env_, snapshot_, dbi_[key - 1]);
  if (c.rc() != 0) return Fail(c.rc(), "read");
  // Record number 0 puts a bound before the entries of its text, 0xFFFFFFFF behind them. A low
  // bound longer than the key is cut, and the entries equal to the cut text lie below it: with a
  // maximum of 3, low "ABCD" becomes "ABC" with 0xFFFFFFFF, which skips the "ABC" entries. As a
  // high bound "ABCD" takes them in.
  std::string from = last ? Encode(key, bound, 0xFFFFFFFFu)
                          : Encode(key, bound, bound.size() > max ? 0xFFFFFFFFu : 0);
  MDB_val k{from.size(), from.data()};
  int rc = c.Get(MDB_SET_RANGE, &k);
  if (last) {
    // The search lands on the first entry at or after the bound, so the wanted one is a step back.
    // With entries 10, 20 and 30, bound 25 lands on 30 and steps to 20; bound 35 lands nowhere,
    // and the last entry, 30, is taken.
    rc = c.Get(rc == 0 ? MDB_PREV : MDB_LAST, &k);
    if (rc != 0) return rc == MDB_NOTFOUND ? kErrNoMoreKeys : Fail(rc, "read");
    std::string lo = Encode(key, other, other.size() > max ? 0xFFFFFFFFu : 0);
    // The nearest entry may lie outside the other end of the range, which means the range is
    // empty.
    if (Compare(k, lo) < 0) return kErrNoMoreKeys;
  } else {
    if (rc != 0) return rc == MDB_NOTFOUND ? kErrNoMoreKeys : Fail(rc, "read");
    if (Compare(k, Encode(key, other, 0xFFFFFFFFu)) > 0) return kErrNoMoreKeys;
  }
  *out = Decode(key, k.mv_data, k.mv_size);
  return kIsamOk;
}

int KeyIndex::First(int key, const std::string& low, const std::string& high, KeyPosition* out) {
  return Seek(key, low, false, high, out);
}

int KeyIndex::Last(int key, const std::string& low, const std::string& high, KeyPosition* out) {
  // The search starts from high and low becomes the limit, hence the swapped arguments.
  return Seek(key, high, true, low, out);
}

int KeyIndex::Next(int key, const std::string& high, KeyPosition* pos) {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  ReadCursor c(env_, snapshot_, dbi_[key - 1]);
  if (c.rc() != 0) return Fail(c.rc(), "read");
  // No cursor is kept between calls; the place is found again from the text and record number in
  // *pos, so these must be as the last call returned them. On failure *pos stays unchanged.
  std::string at = Encode(key, pos->text, static_cast<uint32_t>(pos->recno));
  MDB_val k{at.size(), at.data()};
  int rc = c.Get(MDB_SET_RANGE, &k);
  // If the entry at *pos has been deleted meanwhile, the search already stands on its successor,
  // and a further step would skip one.
  if (rc == 0 && Compare(k, at) == 0) rc = c.Get(MDB_NEXT, &k);
  if (rc != 0) return rc == MDB_NOTFOUND ? kErrNoMoreKeys : Fail(rc, "read");
  if (Compare(k, Encode(key, high, 0xFFFFFFFFu)) > 0) return kErrNoMoreKeys;
  *pos = Decode(key, k.mv_data, k.mv_size);
  return kIsamOk;
}

int KeyIndex::Prev(int key, const std::string& low, KeyPosition* pos) {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  size_t max = static_cast<size_t>(max_length_[key - 1]);
  ReadCursor c(env_, snapshot_, dbi_[key - 1]);
  if (c.rc() != 0) return Fail(c.rc(), "read");
  std::string at = Encode(key, pos->text, static_cast<uint32_t>(pos->recno));
  MDB_val k{at.size(), at.data()};
  int rc = c.Get(MDB_SET_RANGE, &k);
  // Unlike in Next, no test for equality is needed: the entry before the landing place is the
  // predecessor whether or not the one at *pos still exists. Past the end, the predecessor is the
  // last entry.
  rc = c.Get(rc == 0 ? MDB_PREV : MDB_LAST, &k);
  if (rc != 0) return rc == MDB_NOTFOUND ? kErrNoMoreKeys : Fail(rc, "read");
  if (Compare(k, Encode(key, low, low.size() > max ? 0xFFFFFFFFu : 0)) < 0) return kErrNoMoreKeys;
  *pos = Decode(key, k.mv_data, k.mv_size);
  return kIsamOk;
}

int KeyIndex::List(int key, const std::string& low, const std::string& high, size_t max_n,
                   std::vector<KeyPosition>* out) {
  out->clear();
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  size_t max = static_cast<size_t>(max_length_[key - 1]);
  ReadCursor c(env_, snapshot_, dbi_[key - 1]);
  if (c.rc() != 0) return Fail(c.rc(), "read");
  std::string from = Encode(key, low, low.size() > max ? 0xFFFFFFFFu : 0);
  std::string to = Encode(key, high, 0xFFFFFFFFu);
  MDB_val k{from.size(), from.data()};
  int rc = c.Get(MDB_SET_RANGE, &k);
  // The one cursor keeps the list to a single state of the index. Reaching max_n, the high bound
  // or the end gives kIsamOk alike, so an empty list is no error here, whereas First reports
  // kErrNoMoreKeys.
  while (rc == 0 && out->size() < max_n && Compare(k, to) <= 0) {
    out->push_back(Decode(key, k.mv_data, k.mv_size));
    rc = c.Get(MDB_NEXT, &k);
  }
  return (rc == 0 || rc == MDB_NOTFOUND) ? kIsamOk : Fail(rc, "read");
}

// The read transaction stays open while visit runs, so entries changed meanwhile do not show up. A
// visit that returns false ends the walk early, still with kIsamOk.
int KeyIndex::ForEach(int key, const std::function<bool(const KeyPosition&)>& visit) {
  if (key < 1 || key > KeyCount()) return kErrBadKey;
  ReadCursor c(env_, snapshot_, dbi_[key - 1]);
  if (c.rc() != 0) return Fail(c.rc(), "read");
  MDB_val k;
  int rc = c.Get(MDB_FIRST, &k);
  while (rc == 0) {
    if (!visit(Decode(key, k.mv_data, k.mv_size))) return kIsamOk;
    rc = c.Get(MDB_NEXT, &k);
  }
  return rc == MDB_NOTFOUND ? kIsamOk : Fail(rc, "read");
}

KeyIndex::Batch::Batch(int key, int max_length)
    : key_(key), max_(static_cast<size_t>(std::max(max_length, 0))), width_(max_ + 5) {}

// A bad key number is not reported here: the batch gets a maximum of 0, and Load refuses it by its
// key number.
KeyIndex::Batch KeyIndex::NewBatch(int key) const {
  return Batch(key, key >= 1 && key <= KeyCount() ? max_length_[key - 1] : 0);
}

// Writes the cell straight into the shared buffer in the layout of Encode; the two must stay
// alike, or loaded entries would not be found again. One text that is too long marks the batch for
// good, and Load then refuses it whole. Its cut cell is still stored, which keeps the buffer at
// count_ times width_ bytes.
void KeyIndex::Batch::Add(const std::string& text, int32_t recno) {
  if (text.size() > max_) too_long_ = true;
  size_t at = cells_.size();
  // The zeros filled in here are the padding after a short text.
  cells_.resize(at + width_, '\0');
  char* p = cells_.data() + at;
  size_t len = std::min(text.size(), max_);
  std::memcpy(p, text.data(), len);
  p[max_] = static_cast<char>(len);
  uint32_t r = static_cast<uint32_t>(recno);
  for (int i = 0; i < 4; ++i) p[max_ + 1 + i] = static_cast<char>(r >> (24 - 8 * i));
  ++count_;
  sorted_ = false;
}

namespace {

// A cell of up to 24 bytes as three big-endian words: comparing the words compares the bytes,
// without a call per comparison (sorting a million keys is most of a rebuild).
struct Words {
  // w[0] holds the first eight bytes of the cell and therefore decides first.
  uint64_t w[3];
  bool operator<(const Words& o) const {
    if (w[0] != o.w[0]) return w[0] < o.w[0];
    if (w[1] != o.w[1]) return w[1] < o.w[1];
    return w[2] < o.w[2];
  }
};
constexpr size_t kWordsBytes = sizeof(Words);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ToWords assumes a little-endian machine");

// width must not exceed 24. The unused tail is zero in each cell of a batch, so it never affects
// the order. Bytes 1, 2 and six zeros become 0x0102000000000000, which compares as the bytes do.
Words ToWords(const char* p, size_t width) {
  char b[kWordsBytes] = {};
  std::memcpy(b, p, width);
  Words out;
  for (int i = 0; i < 3; ++i) {
    uint64_t v;
    std::memcpy(&v, b + 8 * i, 8);
    out.w[i] = __builtin_bswap64(v);  // the bytes as a big-endian number (x86 and ARM are little)
  }
  return out;
}

// Undoes ToWords by swapping again, and drops the padding by copying only width bytes.
void FromWords(const Words& in, char* p, size_t width) {
  char b[kWordsBytes];
  for (int i = 0; i < 3; ++i) {
    uint64_t v = __builtin_bswap64(in.w[i]);
    std::memcpy(b + 8 * i, &v, 8);
  }
  std::memcpy(p, b, width);
}

// The cells in index order, as one buffer.
std::vector<char> SortedCells(const std::vector<char>& cells, size_t count, size_t width) {
  std::vector<char> out(count * width);
  // Cells carry five bytes besides the text, so keys of up to 19 bytes take this path.
  if (width <= kWordsBytes) {
    std::vector<Words> words(count);
    for (size_t i = 0; i < count; ++i) words[i] = ToWords(cells.data() + i * width, width);
    std::sort(words.begin(), words.end());
    for (size_t i = 0; i < count; ++i) FromWords(words[i], out.data() + i * width, width);
    return out;
  }
  // Wider cells stay put while their 32-bit positions are sorted, and each is then copied once.
  // This needs fewer than 2^32 cells.
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
  // The sort is not stable, but cells that compare equal are identical bytes, so their order makes
  // no difference.
  std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
    return std::memcmp(cells.data() + x * width, cells.data() + y * width, width) < 0;
  });
  for (size_t i = 0; i < count; ++i)
    std::memcpy(out.data() + i * width, cells.data() + order[i] * width, width);
  return out;
}

}  // namespace

void KeyIndex::Batch::Sort() {
  // A batch already sorted on a builder's thread costs nothing when Load calls this again. Nothing
  // is locked, so only one thread at a time may use a batch.
  if (sorted_) return;
  cells_ = SortedCells(cells_, count_, width_);
  sorted_ = true;
}

// Replaces the whole content of one key's database in a single transaction: other readers see the
// old entries or the new ones, and a failure keeps the old. An empty batch leaves the key without
// entries.
int KeyIndex::Load(Batch& b) {
  if (b.key_ < 1 || b.key_ > KeyCount() || b.too_long_) return kErrBadKey;
  // Sorted cells appended in order: far faster than inserting a million keys one by one at
  // random places.
  const size_t width = b.width_;
  b.Sort();
  const std::vector<char>& sorted = b.cells_;
  MDB_dbi dbi = dbi_[b.key_ - 1];
  MDB_txn* txn = nullptr;
  if (int e = Begin(0, &txn)) return e;
  // The 0 empties the database but keeps its handle valid. Old entries must go first, since
  // appending demands keys greater than the last one present.
  int rc = mdb_drop(txn, dbi, 0);
  MDB_cursor* cur = nullptr;
  if (rc == 0) rc = mdb_cursor_open(txn, dbi, &cur);
  for (size_t i = 0; rc == 0 && i < b.count_; ++i) {
    MDB_val kv{width, const_cast<char*>(sorted.data() + i * width)}, vv{0, nullptr};
    // MDB_APPEND skips the search for the place and fails if a key is not greater than the one
    // before, so the same text and record number added twice ends in kErrDuplicateEntry.
    rc = mdb_cursor_put(cur, &kv, &vv, MDB_APPEND);
  }
  // In a write transaction a cursor must be closed before the commit or abort that ends it.
  if (cur) mdb_cursor_close(cur);
  if (rc != 0) {
    mdb_txn_abort(txn);
    return Fail(rc, "write");
  }
  return Commit(txn);
}

}  // namespace mx::drivers
