// The file seam. Paths from the configuration may use '\' (read as '/'); the system's files
// carry upper-case 8.3 names, found by exact name first, then by a case-insensitive match in
// the same directory. The real implementation uses POSIX calls; FaultyFileSystem wraps any
// FileSystem so a test can make the k-th write or sync fail (a short write, ENOSPC, EIO).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"

namespace mx::platform {

// An open file; closed when destroyed. Not copyable.
class File {
 public:
  virtual ~File() = default;
  // Reads up to out.size() bytes at offset; *got is how many (fewer only at end of file).
  virtual Status ReadAt(uint64_t offset, std::span<uint8_t> out, size_t* got) = 0;
  // Writes all of data at offset, or fails.
  virtual Status WriteAt(uint64_t offset, std::span<const uint8_t> data) = 0;
  virtual Status Sync() = 0;  // data made durable (fdatasync)
  virtual Status Size(uint64_t* size) = 0;
  virtual Status Truncate(uint64_t size) = 0;
};

enum class OpenMode {
  kRead,           // existing file, read only
  kReadWrite,      // existing file
  kCreate,         // read-write, created when missing, kept when present
  kCreateTruncate  // read-write, created or emptied
};

// An exclusive advisory lock, released when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// A file's bytes held in memory, read as the file: what a reader copied while the file was in
// one state. Every write fails.
class ImageFile : public File {
 public:
  explicit ImageFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), view_(bytes_) {}
  ~ImageFile() override;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  // The whole of f read into memory. A large file's memory is taken from the system in one
  // piece, its pages made present at once: filling a vector of a quarter gigabyte (a log of a
  // million contacts) costs a page fault every 4 KiB, twice the time of the read itself.
  static Status ReadWhole(File& f, std::unique_ptr<ImageFile>* out);
  Status ReadAt(uint64_t offset, std::span<uint8_t> out, size_t* got) override;
  Status WriteAt(uint64_t offset, std::span<const uint8_t> data) override;
  Status Sync() override { return Status::Ok(); }
  Status Size(uint64_t* size) override;
  Status Truncate(uint64_t size) override;

 private:
  ImageFile() = default;
  std::vector<uint8_t> bytes_;
  void* mapped_ = nullptr;  // the system's piece, when the bytes are there
  size_t mapped_size_ = 0;
  std::span<const uint8_t> view_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Status Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual Status Remove(const std::string& path) = 0;
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Makes the directory entry of a renamed or created file durable.
  virtual Status SyncDir(const std::string& dir) = 0;
  // Fails with kBusy when another process holds the lock.
  virtual Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) = 0;

  // Convenience: whole-file read and an atomic whole-file replace (temporary + rename).
  Status ReadAll(const std::string& path, std::vector<uint8_t>* out);
  Status WriteAllAtomic(const std::string& path, std::span<const uint8_t> data);
};

class PosixFileSystem : public FileSystem {
 public:
  Status Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  bool Exists(const std::string& path) override;
  Status Remove(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status SyncDir(const std::string& dir) override;
  Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) override;
};

// Fault injection: every write and sync through files opened here is counted (one counter for
// both, from 1); the call whose number equals fail_at fails with the given errno, as do all
// later ones when sticky is set. With a path part given, only the calls on files whose path
// holds it are counted from that FailAt on (fail_at 1 is the next write or sync of such a
// file). The failure reads as a real one would ("write /dir/MARANTIX.DAT: No space left on
// device").
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}
  void FailAt(int64_t call, int sys_errno, bool sticky = true, std::string path_part = {}) {
    fail_at_ = call;
    errno_ = sys_errno;
    sticky_ = sticky;
    only_ = std::move(path_part);
    matched_ = 0;
  }
  void Heal() { fail_at_ = 0; }
  int64_t Calls() const { return calls_; }
  // Called by the files: returns the status the next write or sync of path gets.
  Status NextCall(const char* what, const std::string& path);

  Status Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  Status Remove(const std::string& path) override { return base_.Remove(path); }
  Status Rename(const std::string& from, const std::string& to) override {
    return base_.Rename(from, to);
  }
  Status SyncDir(const std::string& dir) override { return base_.SyncDir(dir); }
  Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) override {
    return base_.Lock(path, out);
  }

 private:
  FileSystem& base_;
  int64_t calls_ = 0;
  int64_t fail_at_ = 0;
  int errno_ = 0;
  bool sticky_ = true;
  std::string only_;
  int64_t matched_ = 0;  // calls on files matching only_ since FailAt
};

// Path helpers.
std::string DosToPosix(std::string path);  // '\' becomes '/'
// dir + name, where dir is empty or ends in a separator; an exact match is taken first, then
// a case-insensitive match in that directory; when neither exists, dir + name as given.
std::string ResolveFileName(const std::string& dir, const std::string& name);
std::string DirName(const std::string& path);  // with trailing '/', or "" for none
// path made absolute against the current directory (unchanged when it already is).
std::string AbsolutePath(const std::string& path);

}  // namespace mx::platform
