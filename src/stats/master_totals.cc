/*
 * Moves the master totals between memory and their file as one whole record at offset 0; without a
 * file these calls succeed and do nothing. OpenMasterTotals either reads a stored record or founds
 * one of zeros, and sets *out only on success.
 */
#include "stats/master_totals.h"

#include "stats/tally_table.h"

namespace mx {

Status MasterTotals::Write() {
  if (!file_) return Status::Ok();
  return file_->WriteAt(0, bytes_);
}

Status MasterTotals::Sync() {
  if (!file_) return Status::Ok();
  return file_->Sync();
}

Status MasterTotals::Read() {
  if (!file_) return Status::Ok();
  size_t got = 0;
  Status s = file_->ReadAt(0, bytes_, &got);
  if (!s.ok()) return s;
  // ReadAt can succeed with fewer bytes than asked for, so the count is checked too.
  if (got != bytes_.size())
    return Status::Error(StatusCode::kCorrupt, "MASTOTL.PBF is shorter than its record");
  return Status::Ok();
}

Status OpenMasterTotals(platform::FileSystem& fs, const std::string& path, TallyTable& countries,
                        std::shared_ptr<MasterTotals>* out) {
  bool existed = fs.Exists(path);
  std::unique_ptr<platform::File> file;
  Status s =
      fs.Open(path, existed ? platform::OpenMode::kReadWrite : platform::OpenMode::kCreate, &file);
  if (!s.ok()) return s;
  uint64_t size = 0;
  if (s = file->Size(&size); !s.ok()) return s;
  auto totals = std::make_shared<MasterTotals>(std::move(file));
  // Size decides, not existence: an existing file of 0 bytes gets the zeros, one of 100 bytes
  // fails in Read.
  if (size > 0) {
    if (s = totals->Read(); !s.ok()) return s;
  } else {
    if (s = totals->Write(); !s.ok()) return s;
    if (s = countries.Sync(); !s.ok()) return s;
    if (s = totals->Sync(); !s.ok()) return s;
    if (!existed) {
      // The new directory entry must survive a power cut as well.
      if (s = fs.SyncDir(platform::DirName(path).empty() ? "." : platform::DirName(path)); !s.ok())
        return s;
    }
  }
  *out = std::move(totals);
  return Status::Ok();
}

}  // namespace mx
