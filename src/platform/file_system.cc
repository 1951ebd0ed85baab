/*
 * Implements the file seam over POSIX calls, with a read-only memory image and a fault-injecting
 * wrapper beside it. Open hands out File objects that own their descriptor and work at explicit
 * offsets, so no file position is shared between calls. ReadAll and WriteAllAtomic are built on
 * the virtual calls and so run over any FileSystem, the faulty one included. There, each file asks
 * its FaultyFileSystem for a verdict before it changes or syncs anything. The path helpers at the
 * end do plain string work, apart from looking up the current directory and matching names in a
 * directory.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mx::platform {
namespace {

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Loops because pread may return fewer bytes than asked or be interrupted by a signal. Asking
  // for 100 bytes of a 60-byte file gets 60, then 0 for end of file, and returns Ok with *got =
  // 60. On an error *got is not set.
  Status ReadAt(uint64_t offset, std::span<uint8_t> out, size_t* got) override {
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n =
          pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Status::FromErrno(errno, "read " + path_);
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    *got = done;
    return Status::Ok();
  }

  // Goes on after a short write from where it stopped: if 40 of 100 bytes went out, the next call
  // writes 60 at offset + 40. When it fails, the earlier part may already be in the file.
  Status WriteAt(uint64_t offset, std::span<const uint8_t> data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n =
          pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Status::FromErrno(errno, "write " + path_);
      done += static_cast<size_t>(n);
    }
    return Status::Ok();
  }

  Status Sync() override {
    if (fdatasync(fd_) != 0) return Status::FromErrno(errno, "sync " + path_);
    return Status::Ok();
  }

  Status Size(uint64_t* size) override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return Status::FromErrno(errno, "stat " + path_);
    *size = static_cast<uint64_t>(st.st_size);
    return Status::Ok();
  }

  Status Truncate(uint64_t size) override {
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0)
      return Status::FromErrno(errno, "truncate " + path_);
    return Status::Ok();
  }

 private:
  int fd_;
  std::string path_;
};

// Holds the descriptor that flock was taken on; closing it releases the lock. The lock file itself
// stays on disk.
class PosixLock : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { close(fd_); }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int fd_;
};

// Passes reads and Size straight through, but has Sync, WriteAt and Truncate ask NextCall first,
// so a truncate uses up a call number too. It refers to the FaultyFileSystem, which must outlive
// it.
class FaultyFile : public File {
 public:
  FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> base, std::string path)
      : fs_(fs), base_(std::move(base)), path_(std::move(path)) {}
  Status ReadAt(uint64_t o, std::span<uint8_t> out, size_t* got) override {
    return base_->ReadAt(o, out, got);
  }
  // A write chosen to fail still puts down the first half, rounded down: 2 bytes of 5, none of 1.
  Status WriteAt(uint64_t o, std::span<const uint8_t> data) override {
    Status s = fs_.NextCall("write", path_);
    if (!s.ok()) {
      // A failed write may still have put part of the data on disk, as a real one can.
      if (!data.empty()) (void)base_->WriteAt(o, data.first(data.size() / 2));
      return s;
    }
    return base_->WriteAt(o, data);
  }
  Status Sync() override {
    Status s = fs_.NextCall("sync", path_);
    return s.ok() ? base_->Sync() : s;
  }
  Status Size(uint64_t* size) override { return base_->Size(size); }
  Status Truncate(uint64_t size) override {
    Status s = fs_.NextCall("truncate", path_);
    return s.ok() ? base_->Truncate(size) : s;
  }

 private:
  FaultyFileSystem& fs_;
  std::unique_ptr<File> base_;
  std::string path_;
};

}  // namespace

Status FileSystem::ReadAll(const std::string& path, std::vector<uint8_t>* out) {
  std::unique_ptr<File> f;
  Status s = Open(path, OpenMode::kRead, &f);
  if (!s.ok()) return s;
  uint64_t size = 0;
  s = f->Size(&size);
  if (!s.ok()) return s;
  out->assign(size, 0);
  size_t got = 0;
  s = f->ReadAt(0, *out, &got);
  // Cuts the buffer to what was read, in case the file shrank after Size. If the read failed with
  // got still 0, out ends up empty.
  out->resize(got);
  return s;
}

// The order is what makes the replacement atomic: the data is synced before the rename, so path
// never names contents that are not yet on disk, and the directory is synced after it, so the new
// name lasts. A failure before the rename leaves the old file untouched; if only SyncDir fails,
// path already holds the new data.
Status FileSystem::WriteAllAtomic(const std::string& path, std::span<const uint8_t> data) {
  // Lies in the same directory as path, since rename cannot cross file systems.
  std::string tmp = path + ".tmp";
  std::unique_ptr<File> f;
  Status s = Open(tmp, OpenMode::kCreateTruncate, &f);
  if (s.ok()) s = f->WriteAt(0, data);
  if (s.ok()) s = f->Sync();
  f.reset();
  if (s.ok()) s = Rename(tmp, path);
  if (s.ok()) s = SyncDir(DirName(path));
  if (!s.ok()) (void)Remove(tmp);
  return s;
}

Status PosixFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreateTruncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  // The mode 0644 counts only when the file is created, and the process's umask is taken off it.
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return Status::FromErrno(errno, "open " + path);
  *out = std::make_unique<PosixFile>(fd, path);
  return Status::Ok();
}

// Also true for a directory, and false when the path cannot be reached, as with a symbolic link
// whose target is gone.
bool PosixFileSystem::Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

Status PosixFileSystem::Remove(const std::string& path) {
  if (unlink(path.c_str()) != 0) return Status::FromErrno(errno, "remove " + path);
  return Status::Ok();
}

// An existing file at to is replaced in one step, which WriteAllAtomic relies on.
Status PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return Status::FromErrno(errno, "rename " + from);
  return Status::Ok();
}

Status PosixFileSystem::SyncDir(const std::string& dir) {
  std::string d = dir.empty() ? "." : dir;
  int fd = open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(errno, "open directory " + d);
  int rc = fsync(fd);
  // Saved at once, because close may overwrite errno.
  int err = errno;
  close(fd);
  if (rc != 0) return Status::FromErrno(err, "sync directory " + d);
  return Status::Ok();
}

ImageFile::~ImageFile() {
  if (mapped_) munmap(mapped_, mapped_size_);
}

// From 16 MiB (1 << 24 bytes) up it tries an anonymous mapping; below that, or when mmap fails, it
// uses the vector. On failure *out is untouched and the image's destructor gives the memory back.
Status ImageFile::ReadWhole(File& f, std::unique_ptr<ImageFile>* out) {
  constexpr uint64_t kLarge = uint64_t{1} << 24;  // below this a vector fills fast enough
  uint64_t size = 0;
  if (Status s = f.Size(&size); !s.ok()) return s;
  std::unique_ptr<ImageFile> image(new ImageFile());
  std::span<uint8_t> into;
  void* p = size >= kLarge ? mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                           : MAP_FAILED;
  if (p != MAP_FAILED) {
    image->mapped_ = p;
    // Keeps the full mapped length for munmap, as view_ may turn out shorter.
    image->mapped_size_ = size;
    into = std::span(static_cast<uint8_t*>(p), size);
  } else {
    image->bytes_.resize(size);
    into = image->bytes_;
  }
  size_t got = 0;
  if (Status s = f.ReadAt(0, into, &got); !s.ok()) return s;
  // Covers only the bytes read, so Size and ReadAt never show the unfilled tail if f shrank
  // meanwhile.
  image->view_ = into.first(got);
  *out = std::move(image);
  return Status::Ok();
}

// Follows the File contract at the end: with 10 bytes held, 5 asked at offset 7 gives 3, and an
// offset of 10 or more gives 0 with Ok.
Status ImageFile::ReadAt(uint64_t offset, std::span<uint8_t> out, size_t* got) {
  *got = 0;
  if (offset < view_.size()) {
    *got = std::min<size_t>(out.size(), view_.size() - static_cast<size_t>(offset));
    std::copy_n(view_.begin() + static_cast<ptrdiff_t>(offset), *got, out.begin());
  }
  return Status::Ok();
}

Status ImageFile::WriteAt(uint64_t, std::span<const uint8_t>) {
  return Status::Error(StatusCode::kUnsupported, "a file read into memory is not written");
}

Status ImageFile::Size(uint64_t* size) {
  *size = view_.size();
  return Status::Ok();
}

Status ImageFile::Truncate(uint64_t) {
  return Status::Error(StatusCode::kUnsupported, "a file read into memory is not written");
}

// Never waits: a lock held elsewhere gives kBusy at once. As flock ties the lock to each open, a
// second Lock on the same path in this process is refused too.
Status PosixFileSystem::Lock(const std::string& path, std::unique_ptr<FileLock>* out) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::FromErrno(errno, "open " + path);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    if (err == EWOULDBLOCK)
      return Status::Error(StatusCode::kBusy, path + " is in use by another program");
    return Status::FromErrno(err, "lock " + path);
  }
  *out = std::make_unique<PosixLock>(fd);
  return Status::Ok();
}

// Without a path part, n is the count since construction, so the next call is made to fail with
// FailAt(Calls() + 1). With one, n restarts at each FailAt, and calls on other files pass. For
// fail_at 3, sticky fails 3, 4 and so on; otherwise only 3 fails.
Status FaultyFileSystem::NextCall(const char* what, const std::string& path) {
  ++calls_;
  if (!only_.empty() && path.find(only_) == std::string::npos) return Status::Ok();
  ++matched_;
  int64_t n = only_.empty() ? calls_ : matched_;
  if (fail_at_ > 0 && (n == fail_at_ || (sticky_ && n > fail_at_)))
    return Status::FromErrno(errno_, std::string(what) + " " + path);  // as the real one says it
  return Status::Ok();
}

// Opening is not counted. A WriteAllAtomic over this system therefore uses two numbers, one for
// its write and one for its sync.
Status FaultyFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  std::unique_ptr<File> f;
  Status s = base_.Open(path, mode, &f);
  if (!s.ok()) return s;
  *out = std::make_unique<FaultyFile>(*this, std::move(f), path);
  return Status::Ok();
}

std::string DosToPosix(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Joins text only: in "/data", "./log" becomes "/data/log", while ".." parts are kept. If the
// current directory cannot be read, path comes back unchanged.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return path;
  std::string dir = buf;
  if (dir.back() != '/') dir += '/';
  return dir + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

// "a/b.dat" gives "a/" and "/x" gives "/", so the result can be put straight before a file name.
std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only name is matched without regard to case; dir must exist as spelled once its '\' are turned.
// If several entries differ only in case, the first one readdir returns wins.
std::string ResolveFileName(const std::string& dir_in, const std::string& name) {
  std::string dir = DosToPosix(dir_in);
  std::string exact = dir + name;
  if (access(exact.c_str(), F_OK) == 0) return exact;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return exact;
  std::string found;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = dir + e->d_name;
      break;
    }
  }
  closedir(d);
  return found.empty() ? exact : found;
}

}  // namespace mx::platform
