/*
 * Keeps files opened for writing as byte buffers shared by their handles, so a batch can change
 * them without touching their content on disk. Open finds or loads a Staged, and the StagedFile it
 * hands out reads and writes that buffer through a shared_ptr. Changes set the written flag, by
 * which Writes later picks the files to give to the journal whole.
 */
#include "isam/staged_file_system.h"

#include <algorithm>

namespace mx::drivers {

struct StagedFileSystem::Staged {
  std::string path;
  std::vector<uint8_t> bytes;
  bool written = false;
};

namespace {

class StagedFile : public platform::File {
 public:
  explicit StagedFile(std::shared_ptr<StagedFileSystem::Staged> s) : s_(std::move(s)) {}
  // Reading at or past the end succeeds with *got 0, and a read across it comes back short: 4
  // bytes asked at offset 8 of a 10-byte file give 2.
  Status ReadAt(uint64_t o, std::span<uint8_t> out, size_t* got) override {
    const std::vector<uint8_t>& b = s_->bytes;
    *got = o >= b.size() ? 0 : std::min<size_t>(out.size(), b.size() - o);
    std::copy_n(b.begin() + static_cast<long>(o), *got, out.begin());
    return Status::Ok();
  }
  Status WriteAt(uint64_t o, std::span<const uint8_t> data) override {
    std::vector<uint8_t>& b = s_->bytes;
    // A write past the end fills the gap with zeros: 3 bytes at offset 8 of a 5-byte file make it
    // 11 long, with bytes 5 to 7 zero.
    if (o + data.size() > b.size()) b.resize(o + data.size(), 0);
    std::copy(data.begin(), data.end(), b.begin() + static_cast<long>(o));
    s_->written = true;
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }  // the journal makes it durable
  Status Size(uint64_t* size) override {
    *size = s_->bytes.size();
    return Status::Ok();
  }
  Status Truncate(uint64_t size) override {
    // A replayed journal writes bytes; it cannot make a file shorter.
    if (size < s_->bytes.size())
      return Status::Error(StatusCode::kInvalid, s_->path + ": cannot shrink within a batch");
    s_->bytes.resize(size, 0);
    s_->written = true;
    return Status::Ok();
  }

 private:
  std::shared_ptr<StagedFileSystem::Staged> s_;
};

}  // namespace

StagedFileSystem::~StagedFileSystem() = default;

std::vector<JournalWrite> StagedFileSystem::Writes() const {
  std::vector<JournalWrite> out;
  for (const auto& f : files_)
    if (f->written) out.push_back({f->path, 0, f->bytes});
  return out;
}

Status StagedFileSystem::Open(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::File>* out) {
  // A read-only handle reads the base's content, not what is staged here.
  if (mode == platform::OpenMode::kRead) return base_.Open(path, mode, out);
  const std::string abs = platform::AbsolutePath(path);
  // A file opened again gets the same buffer, so its handles see each other's writes.
  auto it =
      std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f->path == abs; });
  std::shared_ptr<Staged> s;
  if (it != files_.end()) {
    s = *it;
  } else {
    s = std::make_shared<Staged>();
    s->path = abs;
    if (!base_.Exists(path)) {
      if (mode == platform::OpenMode::kReadWrite)
        return Status::Error(StatusCode::kNotFound, path + ": no such file");
      // Made now, empty and durable, so the journal's writes have a file to go to; an empty
      // file reads as a missing one to its owners.
      std::unique_ptr<platform::File> made;
      Status c = base_.Open(path, platform::OpenMode::kCreate, &made);
      if (c.ok()) c = made->Sync();
      if (c.ok()) c = base_.SyncDir(platform::DirName(abs));
      if (!c.ok()) return c;
    } else if (Status r = base_.ReadAll(path, &s->bytes); !r.ok()) {
      return r;
    }
    // Listed only once it has loaded, so a failed open leaves no half-made entry to be found
    // later.
    files_.push_back(s);
  }
  if (mode == platform::OpenMode::kCreateTruncate && !s->bytes.empty()) {
    s->bytes.clear();
    s->written = true;
  }
  *out = std::make_unique<StagedFile>(s);
  return Status::Ok();
}

}  // namespace mx::drivers
