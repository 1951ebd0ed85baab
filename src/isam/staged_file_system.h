// Holds the writes to files opened for writing in memory, so a batch can commit them in its
// journal (isam/write_journal.h) instead of making them part by part: each such file is read
// whole when opened, read and written in memory, and its Sync does nothing. Writes() then
// gives the whole content of every file written, to be journaled and applied. Files opened
// only for reading, and every other call, go to the base.
//
// Meant for small files (the counters); a file is kept whole for the batch's life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "isam/write_journal.h"
#include "platform/file_system.h"

namespace mx::drivers {

class StagedFileSystem : public platform::FileSystem {
 public:
  explicit StagedFileSystem(platform::FileSystem& base) : base_(base) {}
  ~StagedFileSystem() override;

  // The whole content of each file written here (absolute paths), valid while this lives.
  std::vector<JournalWrite> Writes() const;

  Status Open(const std::string& path, platform::OpenMode mode,
              std::unique_ptr<platform::File>* out) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  Status Remove(const std::string& path) override { return base_.Remove(path); }
  Status Rename(const std::string& from, const std::string& to) override {
    return base_.Rename(from, to);
  }
  Status SyncDir(const std::string& dir) override { return base_.SyncDir(dir); }
  Status Lock(const std::string& path, std::unique_ptr<platform::FileLock>* out) override {
    return base_.Lock(path, out);
  }

  struct Staged;  // one file held here

 private:
  platform::FileSystem& base_;
  std::vector<std::shared_ptr<Staged>> files_;
};

}  // namespace mx::drivers
