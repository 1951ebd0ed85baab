// A file system that loses power. It works over the real files of a directory and numbers
// every change it makes (a write, truncate or sync of a file, a create, rename or remove, a
// directory sync), from 1. At the change numbered CutAt the power goes: that change is not
// made and the process ends at once (_exit), as a machine does when its power goes, so nothing
// after it (an undo, a destructor's flush) happens either. A power-cut test therefore runs the
// operation in a child process and looks at the files in the parent.
//
// What was durable is kept, as the changes go, in a shadow directory: each file's bytes as of
// its last sync, each directory's names as of its last directory sync (a file first seen is
// taken as durable as found), and the writes made since a file's last sync, in order. Restore,
// run afterwards in any process, puts every file that was seen back to that: by default every
// write not yet synced is gone; a test may also let some of them have reached the disk (a disk
// writes back its cache in any order), since only a sync orders writes.
//
// Only files reached through this object are modelled. The index (LMDB's own file I/O) is
// left as the cut finds it: every committed index change counts as written, which is the
// harder case for the data file's unsaved-changes flag that covers the index.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace mx::testing {

class PowerCutFileSystem : public platform::FileSystem {
 public:
  // base reaches the real files; shadow_dir (made when missing) keeps the durable state.
  PowerCutFileSystem(platform::FileSystem& base, std::string shadow_dir);

  // The power goes at change n (0: never); the process then ends with exit_code.
  void CutAt(int64_t n, int exit_code) {
    cut_at_ = n;
    exit_code_ = exit_code;
  }

  // After the cut: every file seen is put back as it was durable, with those of the writes
  // made since its last sync that reached(i) says got to the disk (i counts them all, from 0,
  // in the order made). Reads only the shadow.
  static Status Restore(const std::string& shadow_dir,
                        const std::function<bool(int)>& reached = nullptr);
  // How many writes were made and not yet synced when the power went.
  static int PendingWrites(const std::string& shadow_dir);

  Status Open(const std::string& path, platform::OpenMode mode,
              std::unique_ptr<platform::File>* out) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  Status Remove(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status SyncDir(const std::string& dir) override;
  Status Lock(const std::string& path, std::unique_ptr<platform::FileLock>* out) override {
    return base_.Lock(path, out);
  }

  // Used by the files opened here. Change counts a change and ends the process when the power
  // goes at it; the others note what a file did once its change was counted.
  void Change();
  void Written(int id, uint64_t offset, std::span<const uint8_t> data);
  void Truncated(int id, uint64_t size);
  Status Synced(int id, platform::File& file);

 private:
  // A write (or truncate, when no bytes) made since its file's last sync.
  struct Pending {
    int number;  // its bytes are in the shadow's "write-<number>"
    int id;
    bool truncate;
    uint64_t at;  // the offset, or the size truncated to
  };
  int Identity(const std::string& path);  // the file now at path, first seen now if need be
  void SaveManifest();

  platform::FileSystem& base_;
  std::string shadow_;
  int64_t changes_ = 0, cut_at_ = 0;
  int exit_code_ = 0;
  int next_id_ = 1, next_write_ = 1;
  std::map<std::string, int> names_;    // the names as they are now
  std::map<std::string, int> durable_;  // the names as they are durable
  std::vector<std::string> seen_;       // every path ever named here
  std::vector<Pending> pending_;
};

}  // namespace mx::testing
