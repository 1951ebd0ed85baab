/*
 * Makes a batch of file writes all-or-nothing across a crash, using files named after the
 * journal's path. BeginJournal records old sizes in .OLD before the batch grows its files;
 * CommitJournal writes the new bytes to .TMP and renames it to path, which is the point of commit;
 * ApplyJournalWrites then changes the real files and EndJournal clears up. ReplayJournal settles
 * what was interrupted: a journal at path is applied again, while a whole .OLD alone has the files
 * cut back. Both kinds of file share one format, written by WriteJournalFile and checked by
 * ReadHeads.
 */
#include "isam/write_journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "platform/file_system.h"

namespace mx::drivers {
namespace {

constexpr char kMagic[8] = {'M', 'X', 'J', 'N', 'L', '1', '\r', '\n'};
constexpr size_t kMaxPath = 4096;
constexpr size_t kChunk = size_t{4} << 20;  // replay copies in pieces of this size

// FNV-1a over little-endian 64-bit words (a last partial word padded with zeros): a check
// that the journal is whole, cheap enough for a quarter of a gigabyte.
class Hash {
 public:
  // The unfinished word carries over between calls, so how the bytes are split does not matter:
  // the writer hashes field by field, ReadHeads in large chunks, and both get the same value.
  void Add(std::span<const uint8_t> b) {
    for (uint8_t byte : b) {
      word_ |= uint64_t{byte} << (8 * fill_);
      if (++fill_ == 8) Mix();
    }
  }
  uint64_t Value() {
    if (fill_ > 0) Mix();
    return h_;
  }

 private:
  void Mix() {
    h_ = (h_ ^ word_) * 0x100000001b3ull;
    word_ = 0;
    fill_ = 0;
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
  uint64_t word_ = 0;
  int fill_ = 0;
};

Status Corrupt(const std::string& path, const std::string& why) {
  return Status::Error(StatusCode::kCorrupt, path + ": " + why);
}

// Writes pieces one after another, hashing them.
class Appender {
 public:
  explicit Appender(platform::File& f) : f_(f) {}
  Status Put(std::span<const uint8_t> b) {
    hash_.Add(b);
    Status s = f_.WriteAt(at_, b);
    at_ += b.size();
    return s;
  }
  Status PutTrailer() {
    uint8_t t[8];
    uint64_t v = hash_.Value();
    for (int i = 0; i < 8; ++i) t[i] = static_cast<uint8_t>(v >> (8 * i));
    Status s = f_.WriteAt(at_, t);
    at_ += 8;
    return s;
  }

 private:
  platform::File& f_;
  Hash hash_;
  uint64_t at_ = 0;
};

struct EntryHead {
  std::string path;
  uint64_t offset = 0, length = 0;
  uint64_t at = 0;  // where its bytes are in the journal
};

// Reads the heads of every write (checking them against the size), after checking the hash.
Status ReadHeads(platform::File& f, const std::string& path, std::vector<EntryHead>* out) {
  uint64_t size = 0;
  if (Status s = f.Size(&size); !s.ok()) return s;
  // The least is 20 bytes: the magic, a count of 0 and the 8-byte trailer.
  if (size < sizeof kMagic + 4 + 8) return Corrupt(path, "too short to be a journal");
  const uint64_t body = size - 8;
  Hash hash;
  std::vector<uint8_t> buf(kChunk);
  for (uint64_t at = 0; at < body;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, body - at)), got = 0;
    if (Status s = f.ReadAt(at, std::span(buf.data(), n), &got); !s.ok()) return s;
    if (got != n) return Corrupt(path, "read short");
    hash.Add(std::span(buf.data(), n));
    at += n;
  }
  uint8_t t[8];
  size_t got = 0;
  if (Status s = f.ReadAt(body, t, &got); !s.ok() || got != 8) return Corrupt(path, "no trailer");
  uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= uint64_t{t[i]} << (8 * i);
  if (stored != hash.Value()) return Corrupt(path, "its check does not match (it is damaged)");

  // Reads within the body only, so a bad length cannot take trailer bytes for part of a write.
  auto read = [&](uint64_t at, std::span<uint8_t> into) {
    size_t n = 0;
    return at + into.size() <= body && f.ReadAt(at, into, &n).ok() && n == into.size();
  };
  uint8_t head[12];
  if (!read(0, head) || std::memcmp(head, kMagic, sizeof kMagic) != 0)
    return Corrupt(path, "not a journal");
  uint32_t count = GetU32(head, 8);
  uint64_t at = sizeof head;
  // Each write is a 2-byte path length, the path, an 8-byte offset, a 4-byte length and the bytes.
  // With a 5-byte path and 10 bytes of data, the first write starts at 12, its offset field at 19,
  // its data at 31, and the next write at 41.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t len[2];
    if (!read(at, len)) return Corrupt(path, "a write is cut short");
    size_t plen = GetU16(len, 0);
    if (plen == 0 || plen > kMaxPath) return Corrupt(path, "a write names no usable file");
    EntryHead e;
    e.path.resize(plen);
    if (!read(at + 2, std::span(reinterpret_cast<uint8_t*>(e.path.data()), plen)))
      return Corrupt(path, "a write is cut short");
    uint8_t pos[12];
    if (!read(at + 2 + plen, pos)) return Corrupt(path, "a write is cut short");
    e.offset = uint64_t{GetU32(pos, 0)} | (uint64_t{GetU32(pos, 4)} << 32);
    e.length = GetU32(pos, 8);
    e.at = at + 2 + plen + 12;
    if (e.at + e.length > body) return Corrupt(path, "a write runs past its end");
    at = e.at + e.length;
    out->push_back(std::move(e));
  }
  if (at != body) return Corrupt(path, "bytes after its last write");
  return Status::Ok();
}

// Groups the writes by file, so each file is opened and synced once.
template <typename Write>
Status WriteEach(platform::FileSystem& fs, const std::vector<std::string>& paths,
                 const Write& write_file) {
  std::vector<std::string> done;
  for (const std::string& p : paths) {
    if (std::find(done.begin(), done.end(), p) != done.end()) continue;
    done.push_back(p);
    std::unique_ptr<platform::File> f;
    if (Status s = fs.Open(p, platform::OpenMode::kReadWrite, &f); !s.ok()) return s;
    if (Status s = write_file(p, *f); !s.ok()) return s;
    // Synced here because the journal is removed once the files are done, and until then it is
    // what a replay would restore these bytes from.
    if (Status s = f->Sync(); !s.ok()) return s;
  }
  return Status::Ok();
}

// Writes a journal file at path and makes its content durable (the caller syncs the directory).
Status WriteJournalFile(platform::FileSystem& fs, const std::string& path,
                        const std::vector<JournalWrite>& writes) {
  std::unique_ptr<platform::File> f;
  Status s = fs.Open(path, platform::OpenMode::kCreateTruncate, &f);
  if (!s.ok()) return s;
  Appender out(*f);
  uint8_t head[12];
  std::memcpy(head, kMagic, sizeof kMagic);
  PutU32(head, 8, static_cast<uint32_t>(writes.size()));
  s = out.Put(head);
  for (const JournalWrite& w : writes) {
    if (!s.ok()) break;
    // These limits fit the 2-byte path length and 4-byte data length, and the path limit is the
    // one ReadHeads accepts. Stopping here leaves a file without a trailer, which the callers try
    // to remove.
    if (w.path.empty() || w.path.size() > kMaxPath || w.bytes.size() > UINT32_MAX) {
      s = Status::Error(StatusCode::kInvalid, "a journal write too large or without a file");
      break;
    }
    uint8_t len[2], pos[12];
    PutU16(len, 0, static_cast<uint16_t>(w.path.size()));
    // Low half first: an offset of 5 GiB is stored as 1073741824, then 1.
    PutU32(pos, 0, static_cast<uint32_t>(w.offset));
    PutU32(pos, 4, static_cast<uint32_t>(w.offset >> 32));
    PutU32(pos, 8, static_cast<uint32_t>(w.bytes.size()));
    s = out.Put(len);
    if (s.ok())
      s = out.Put(std::span(reinterpret_cast<const uint8_t*>(w.path.data()), w.path.size()));
    if (s.ok()) s = out.Put(pos);
    if (s.ok()) s = out.Put(w.bytes);
  }
  if (s.ok()) s = out.PutTrailer();
  // Must come before CommitJournal's rename, or after a crash the journal's name could be there
  // without its content.
  if (s.ok()) s = f->Sync();
  return s;
}

std::string DirOf(const std::string& path) {
  std::string dir = platform::DirName(path);
  return dir.empty() ? "." : dir;
}

Status RemoveDurably(platform::FileSystem& fs, const std::string& path) {
  // A missing file counts as removed, so clearing up can be repeated after a stop at any step.
  if (!fs.Exists(path)) return Status::Ok();
  Status s = fs.Remove(path);
  if (s.ok()) s = fs.SyncDir(DirOf(path));
  return s;
}

// Cuts every file named in .OLD back to its old size: what lies past it is the uncommitted
// batch's.
Status RollBack(platform::FileSystem& fs, const std::string& old_path,
                const std::vector<EntryHead>& heads,
                const std::function<bool(const std::string& path)>& allowed) {
  for (const EntryHead& e : heads)
    if (!allowed(e.path))
      return Corrupt(old_path, "it names " + e.path + ", not a file of this log");
  for (const EntryHead& e : heads) {
    if (!fs.Exists(e.path)) continue;
    std::unique_ptr<platform::File> f;
    if (Status s = fs.Open(e.path, platform::OpenMode::kReadWrite, &f); !s.ok()) return s;
    uint64_t size = 0;
    if (Status s = f->Size(&size); !s.ok()) return s;
    // In .OLD the offset is the file's old size: with 1000 recorded, a file now 1300 long is cut
    // to 1000, and one already at 1000 is left alone, so a rollback can run twice.
    if (size <= e.offset) continue;
    if (Status s = f->Truncate(e.offset); !s.ok()) return s;
    if (Status s = f->Sync(); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace

// Call before the batch extends any file, since RollBack knows only the sizes made durable here.
// Each entry's offset carries the file's size at that time.
Status BeginJournal(platform::FileSystem& fs, const std::string& path,
                    const std::vector<JournalWrite>& sizes) {
  const std::string old = path + ".OLD";
  Status s = WriteJournalFile(fs, old, sizes);
  if (s.ok()) s = fs.SyncDir(DirOf(old));
  if (!s.ok()) (void)fs.Remove(old);
  return s;
}

// Until the rename, a replay finds only .OLD and undoes the batch; after it, the journal at path
// is whole and a replay carries the batch through.
Status CommitJournal(platform::FileSystem& fs, const std::string& path,
                     const std::vector<JournalWrite>& writes) {
  const std::string tmp = path + ".TMP";
  Status s = WriteJournalFile(fs, tmp, writes);
  if (s.ok()) s = fs.Rename(tmp, path);
  if (s.ok()) s = fs.SyncDir(DirOf(path));
  if (!s.ok()) (void)fs.Remove(tmp);
  return s;
}

// Writes to one file go in list order, so where two overlap the later one wins, as it does in a
// replay. An error part way leaves the journal in place for ReplayJournal to apply again.
Status ApplyJournalWrites(platform::FileSystem& fs, const std::vector<JournalWrite>& writes) {
  std::vector<std::string> paths;
  for (const JournalWrite& w : writes) paths.push_back(w.path);
  return WriteEach(fs, paths, [&](const std::string& p, platform::File& f) {
    for (const JournalWrite& w : writes)
      if (w.path == p)
        if (Status s = f.WriteAt(w.offset, w.bytes); !s.ok()) return s;
    return Status::Ok();
  });
}

Status EndJournal(platform::FileSystem& fs, const std::string& path) {
  // .OLD first: a journal without it is applied again, .OLD without a journal undoes the batch.
  Status s = RemoveDurably(fs, path + ".OLD");
  if (s.ok()) s = RemoveDurably(fs, path + ".TMP");
  if (s.ok()) s = RemoveDurably(fs, path);
  return s;
}

Status ReplayJournal(platform::FileSystem& fs, const std::string& path,
                     const std::function<bool(const std::string& path)>& allowed,
                     JournalOutcome* outcome) {
  *outcome = JournalOutcome::kNone;
  const std::string old = path + ".OLD";
  if (!fs.Exists(path)) {
    if (fs.Exists(old)) {
      std::unique_ptr<platform::File> f;
      if (Status s = fs.Open(old, platform::OpenMode::kRead, &f); !s.ok()) return s;
      std::vector<EntryHead> heads;
      // A .OLD cut short was being written when the batch stopped, before it wrote anything.
      if (ReadHeads(*f, old, &heads).ok()) {
        if (Status s = RollBack(fs, old, heads, allowed); !s.ok()) return s;
        *outcome = JournalOutcome::kRolledBack;
      }
    }
    // Also reached with nothing to undo, to clear away a .OLD that was cut short or a lone .TMP.
    return EndJournal(fs, path);
  }
  std::unique_ptr<platform::File> j;
  if (Status s = fs.Open(path, platform::OpenMode::kRead, &j); !s.ok()) return s;
  std::vector<EntryHead> heads;
  // Unlike an unreadable .OLD, a damaged journal is an error and stays in place: its batch was
  // committed, and the files may be half written.
  if (Status s = ReadHeads(*j, path, &heads); !s.ok()) return s;
  std::vector<std::string> paths;
  for (const EntryHead& e : heads) {
    if (!allowed(e.path))
      return Corrupt(path, "it writes to " + e.path + ", not a file of this log");
    paths.push_back(e.path);
  }
  std::vector<uint8_t> buf(kChunk);
  Status s = WriteEach(fs, paths, [&](const std::string& p, platform::File& f) {
    for (const EntryHead& e : heads) {
      if (e.path != p) continue;
      // Copied through one buffer, so a 10 MiB write goes in pieces of 4, 4 and 2 MiB and is not
      // held whole in memory.
      for (uint64_t done = 0; done < e.length;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, e.length - done)), got = 0;
        if (Status r = j->ReadAt(e.at + done, std::span(buf.data(), n), &got); !r.ok()) return r;
        if (got != n) return Corrupt(path, "read short");
        if (Status w = f.WriteAt(e.offset + done, std::span(buf.data(), n)); !w.ok()) return w;
        done += n;
      }
    }
    return Status::Ok();
  });
  if (!s.ok()) return s;
  // Closed first, since some systems refuse to remove an open file.
  j.reset();
  // Reached only once the named files are written and synced. If removing the journal fails, the
  // next replay puts the same bytes at the same offsets again.
  if (Status r = EndJournal(fs, path); !r.ok()) return r;
  *outcome = JournalOutcome::kReplayed;
  return Status::Ok();
}

}  // namespace mx::drivers
