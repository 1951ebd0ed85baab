// Makes a batch of changes to several files all-or-nothing (an import: slots appended to the
// data file, its header, the counters' files). Three files beside the log, named from path:
//
//   path + ".OLD"  the sizes the batch's files had before it (BeginJournal). While it stands,
//                  anything past those sizes is the batch's own and not yet committed.
//   path + ".TMP"  the redo journal being written (CommitJournal); never applied.
//   path           the committed redo journal: the rename into place is the commit.
//
// The batch writes past the old ends of its files freely, then commits the writes that change
// existing bytes (a header, the counters) as a redo journal, applies them and ends the journal
// (EndJournal: .OLD removed first, then the journal). ReplayJournal, run before the files are
// used, finishes whatever a crash interrupted: a committed journal is applied again (each write
// is of whole bytes at a fixed place, so applying twice is applying once); without one, the
// files are cut back to the sizes in .OLD, so the batch never happened. Every step goes
// through the FileSystem seam, syncs of the files and of the directory included.
//
// Layout of .OLD and the journal (little-endian): "MXJNL1\r\n", the write count (u32), then per
// write the path length (u16), the path, the offset (u64), the length (u32) and the bytes;
// last, a 64-bit FNV-1a hash of everything before it. In .OLD every write is empty and its
// offset the file's old size. A journal whose hash does not match is not applied.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"

namespace mx::platform {
class FileSystem;
}

namespace mx::drivers {

struct JournalWrite {
  std::string path;  // absolute (see platform::AbsolutePath), so a replay finds the same file
  uint64_t offset = 0;
  std::span<const uint8_t> bytes;  // not owned: the caller keeps them until applied
};

// Records the sizes of the files the batch will grow (offset = size, no bytes), made durable.
Status BeginJournal(platform::FileSystem& fs, const std::string& path,
                    const std::vector<JournalWrite>& sizes);
// Writes the redo journal at path (through path + ".TMP") and makes it durable: the commit.
Status CommitJournal(platform::FileSystem& fs, const std::string& path,
                     const std::vector<JournalWrite>& writes);
// Makes every write and syncs each file written.
Status ApplyJournalWrites(platform::FileSystem& fs, const std::vector<JournalWrite>& writes);
// Removes .OLD and then the journal, each removal made durable.
Status EndJournal(platform::FileSystem& fs, const std::string& path);

enum class JournalOutcome {
  kNone,        // no batch was under way
  kRolledBack,  // an uncommitted batch: its files cut back to their old sizes
  kReplayed,    // a committed batch: its writes applied again
};

// Finishes a batch a crash (or a failure) interrupted, as described above. A journal that
// names a file `allowed` refuses, or whose hash does not match, is left where it is and fails
// with kCorrupt, nothing applied. A damaged .OLD is one whose writing was cut short, before
// the batch wrote anything: it is removed.
Status ReplayJournal(platform::FileSystem& fs, const std::string& path,
                     const std::function<bool(const std::string& path)>& allowed,
                     JournalOutcome* outcome);

}  // namespace mx::drivers
