/*
 * Wraps a real file system and ends the process at a chosen change, while a shadow directory
 * records what would have survived a power cut. Writes go to the real files at once, but in the
 * shadow they stay pending until the file is synced, and names become durable only when their
 * directory is synced. A manifest lists all this and is rewritten at each step, so it is up to
 * date whenever the process ends. Restore then reads the manifest and rebuilds the files, with
 * those pending writes the caller says reached the disk.
 */
#include "power_cut_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mx::testing {
namespace {

// The shadow directory: "manifest" (one line per fact, below), "content-ID" (a file's durable
// bytes), "write-N" (the bytes of a pending write).
std::string ContentPath(const std::string& shadow, int id) {
  return shadow + "content-" + std::to_string(id);
}
std::string WritePath(const std::string& shadow, int number) {
  return shadow + "write-" + std::to_string(number);
}

void WriteWhole(const std::string& path, std::string_view bytes) {
  // The temporary stream is closed at the end of the statement, which hands its bytes to the
  // system; left in a buffer, they would be lost at _exit.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// A file of the power-cut file system: each change counted before it is made.
class PowerCutFile : public platform::File {
 public:
  PowerCutFile(PowerCutFileSystem& fs, std::unique_ptr<platform::File> base, int id)
      : fs_(fs), base_(std::move(base)), id_(id) {}
  Status ReadAt(uint64_t offset, std::span<uint8_t> out, size_t* got) override {
    return base_->ReadAt(offset, out, got);
  }
  // Counted first, so a cut at this change leaves the write neither recorded nor made. It is
  // recorded before the real write, as pending.
  Status WriteAt(uint64_t offset, std::span<const uint8_t> data) override {
    fs_.Change();
    fs_.Written(id_, offset, data);
    return base_->WriteAt(offset, data);
  }
  // A cut at this change comes before the sync, so the file's writes are still pending.
  Status Sync() override {
    fs_.Change();
    Status s = base_->Sync();
    return s.ok() ? fs_.Synced(id_, *base_) : s;
  }
  Status Size(uint64_t* size) override { return base_->Size(size); }
  Status Truncate(uint64_t size) override {
    fs_.Change();
    fs_.Truncated(id_, size);
    return base_->Truncate(size);
  }

 private:
  PowerCutFileSystem& fs_;
  std::unique_ptr<platform::File> base_;
  int id_;
};

}  // namespace

PowerCutFileSystem::PowerCutFileSystem(platform::FileSystem& base, std::string shadow_dir)
    : base_(base), shadow_(WithSlash(std::move(shadow_dir))) {
  mkdir(shadow_.c_str(), 0755);
  SaveManifest();
}

// A cut_at_ of 3 lets two changes through and ends the process before the third is made; zero
// means no cut. _exit runs no destructors and flushes no streams, so nothing gets tidied up on the
// way out.
void PowerCutFileSystem::Change() {
  ++changes_;
  if (cut_at_ > 0 && changes_ == cut_at_) _exit(exit_code_);
}

// An id stands for a file's contents, not its name, so it can follow the file through a rename.
int PowerCutFileSystem::Identity(const std::string& path) {
  auto it = names_.find(path);
  if (it != names_.end()) return it->second;
  int id = next_id_++;
  names_[path] = id;
  seen_.push_back(path);
  if (base_.Exists(path)) {
    // Found before anything here changed it: durable as it is.
    WriteWhole(ContentPath(shadow_, id), ReadWhole(path));
    durable_[path] = id;
  }
  SaveManifest();
  return id;
}

Status PowerCutFileSystem::Open(const std::string& path, platform::OpenMode mode,
                                std::unique_ptr<platform::File>* out) {
  bool creates = mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateTruncate;
  bool existed = base_.Exists(path);
  if (creates && !existed) {
    Change();
    names_.erase(path);  // a new file under the name: none of it is durable yet
  }
  // Has to come before the real open: a file just created by it would be found existing and taken
  // as durable.
  int id = Identity(path);
  if (existed && mode == platform::OpenMode::kCreateTruncate) {
    Change();
    Truncated(id, 0);
  }
  std::unique_ptr<platform::File> f;
  Status s = base_.Open(path, mode, &f);
  if (!s.ok()) return s;
  *out = std::make_unique<PowerCutFile>(*this, std::move(f), id);
  return Status::Ok();
}

// The bytes are saved before the manifest names them. Numbers only name the files; the order of
// pending_ is the order in which Restore applies the writes.
void PowerCutFileSystem::Written(int id, uint64_t offset, std::span<const uint8_t> data) {
  int number = next_write_++;
  WriteWhole(WritePath(shadow_, number),
             std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  pending_.push_back({number, id, false, offset});
  SaveManifest();
}

void PowerCutFileSystem::Truncated(int id, uint64_t size) {
  pending_.push_back({next_write_++, id, true, size});
  SaveManifest();
}

// Takes the whole file as its new durable contents and drops the pending changes of this id alone;
// other files keep theirs.
Status PowerCutFileSystem::Synced(int id, platform::File& file) {
  uint64_t size = 0;
  Status s = file.Size(&size);
  std::vector<uint8_t> bytes(size);
  size_t got = 0;
  if (s.ok()) s = file.ReadAt(0, bytes, &got);
  if (!s.ok()) return s;
  WriteWhole(ContentPath(shadow_, id),
             std::string_view(reinterpret_cast<const char*>(bytes.data()), got));
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
  SaveManifest();
  return Status::Ok();
}

// The durable name is left in place, so a cut before the directory is synced brings the file back.
Status PowerCutFileSystem::Remove(const std::string& path) {
  Change();
  Status s = base_.Remove(path);
  if (s.ok() && names_.erase(path)) SaveManifest();
  return s;
}

// Only the current names change here. Until SyncDir a restored disk still has the file under its
// old name, and whatever was durable under the new one.
Status PowerCutFileSystem::Rename(const std::string& from, const std::string& to) {
  Change();
  Status s = base_.Rename(from, to);
  if (!s.ok()) return s;
  auto it = names_.find(from);
  if (it != names_.end()) {
    int id = it->second;
    names_.erase(it);
    names_[to] = id;
    seen_.push_back(to);
  } else {
    names_.erase(to);  // a file not seen here took the name
  }
  SaveManifest();
  return Status::Ok();
}

// Replaces the durable names of this directory by the current ones, so creations, removals and
// renames in it become durable together. After a rename from A to B, A is dropped and B takes its
// id. Names in other directories stay as they were.
Status PowerCutFileSystem::SyncDir(const std::string& dir) {
  Change();
  Status s = base_.SyncDir(dir);
  if (!s.ok()) return s;
  auto in_dir = [&dir](const std::string& p) { return platform::DirName(p) == dir; };
  std::erase_if(durable_, [&](const auto& entry) { return in_dir(entry.first); });
  for (const auto& [path, id] : names_)
    if (in_dir(path)) durable_[path] = id;
  SaveManifest();
  return Status::Ok();
}

// The path comes last on its line, so it may contain blanks.
void PowerCutFileSystem::SaveManifest() {
  std::string text;
  for (const std::string& p : seen_) text += "seen " + p + "\n";
  for (const auto& [path, id] : durable_)
    text += "durable " + std::to_string(id) + " " + path + "\n";
  for (const Pending& p : pending_)
    text += std::string(p.truncate ? "truncate " : "write ") + std::to_string(p.number) + " " +
            std::to_string(p.id) + " " + std::to_string(p.at) + "\n";
  WriteWhole(shadow_ + "manifest", text);
}

namespace {

struct Manifest {
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, int>> durable;
  struct Op {
    std::string kind;
    int number, id;
    // The offset of a write, or the new size for a truncate.
    uint64_t at;
  };
  std::vector<Op> pending;
};

Manifest ReadManifest(const std::string& shadow) {
  Manifest m;
  std::istringstream in(ReadWhole(shadow + "manifest"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string kind, path;
    l >> kind;
    if (kind == "seen") {
      std::getline(l >> std::ws, path);
      m.seen.push_back(path);
    } else if (kind == "durable") {
      int id = 0;
      l >> id;
      std::getline(l >> std::ws, path);
      m.durable.emplace_back(path, id);
    } else {
      Manifest::Op op{kind, 0, 0, 0};
      l >> op.number >> op.id >> op.at;
      m.pending.push_back(op);
    }
  }
  return m;
}

}  // namespace

// Truncations count too, so the result is the range of indexes that Restore passes to reached.
int PowerCutFileSystem::PendingWrites(const std::string& shadow_dir) {
  return static_cast<int>(ReadManifest(WithSlash(shadow_dir)).pending.size());
}

// Needs only the shadow directory, so it can run after the process that wrote it has ended. The
// index given to reached is the position among all pending changes, not those of one file; without
// a function none of them is applied.
Status PowerCutFileSystem::Restore(const std::string& shadow_dir,
                                   const std::function<bool(int)>& reached) {
  const std::string shadow = WithSlash(shadow_dir);
  Manifest m = ReadManifest(shadow);
  // Every path ever seen is removed first, so a file whose name never became durable is gone
  // afterwards.
  for (const std::string& p : m.seen) unlink(p.c_str());
  for (const auto& [path, id] : m.durable) {
    // A file whose name is durable but which was never synced has no saved contents and starts out
    // empty.
    std::string bytes = ReadWhole(ContentPath(shadow, id));
    for (size_t i = 0; i < m.pending.size(); ++i) {
      const Manifest::Op& op = m.pending[i];
      if (op.id != id || !reached || !reached(static_cast<int>(i))) continue;
      if (op.kind == "truncate") {
        bytes.resize(op.at);
        continue;
      }
      std::string data = ReadWhole(WritePath(shadow, op.number));
      // A write that landed without an earlier one leaves a gap, which is filled with zeros: 3
      // bytes at offset 10 of a 4-byte file give 13 bytes, with 4 to 9 zero.
      if (bytes.size() < op.at + data.size()) bytes.resize(op.at + data.size(), '\0');
      std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(op.at));
    }
    WriteWhole(path, bytes);
    // WriteWhole reports no errors, so the file is opened again to see that it is there.
    if (!std::ifstream(path)) return Status::Error(StatusCode::kIoError, "cannot restore " + path);
  }
  return Status::Ok();
}

}  // namespace mx::testing
