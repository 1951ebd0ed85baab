/*
 * Replaces the log's current pair with one built from the old-version file. ConvertOldLog closes
 * the store, moves the current pair aside, renames the old file into the data file's place and has
 * it reorganised, with ConvertOldRecord translating the slots. Only when that succeeds does
 * MergeNewer add the contacts of the pair set aside, through the reopened store. The version label
 * comes last, so a failed conversion or merge leaves it unwritten.
 */
#include "logdb/conversion.h"

#include "base/bytes.h"
#include "isam/isam_errors.h"
#include "isam/isam_rebuild.h"
#include "kit/job_window.h"
#include "logdb/log_store.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace mx {
namespace {

namespace L = contact_layout;

// Moves from to to; when that fails, removes an existing to and tries once more.
bool MoveAside(platform::FileSystem& fs, const std::string& from, const std::string& to) {
  // The existing target is deleted only after a first rename has failed. If the second rename
  // fails too, that target is gone but from is still under its own name.
  if (fs.Rename(from, to).ok()) return true;
  if (fs.Exists(to) && !fs.Remove(to).ok()) return false;
  return fs.Rename(from, to).ok();
}

// Adds every live slot of the old current store to the (open) store; a contact that cannot
// be added is passed over. False when the old data file cannot be opened or read.
bool MergeNewer(LogStore& log, const std::string& old_data) {
  platform::FileSystem& fs = log.Fs();
  std::unique_ptr<platform::File> f;
  uint64_t size = 0;
  if (!fs.Open(old_data, platform::OpenMode::kRead, &f).ok() || !f->Size(&size).ok()) return false;
  ContactRecord header;
  size_t got = 0;
  if (!f->ReadAt(0, header.bytes, &got).ok() || got != kContactSize) return false;
  drivers::DataHeader h = drivers::DecodeHeader(header.bytes);
  std::string detail;
  // A nonzero result means the header does not fit the file, and the merge is refused before any
  // contact is added.
  if (drivers::CheckHeader(h, size, kLogSlotLength, kKeyCount, h.unsaved, &detail)) return false;
  // Slot 0 is the header, so contacts start at 1; a file four slots long gives slots 1 to 3. The
  // division leaves out a partial slot at the end.
  for (uint64_t r = 1; r < size / kLogSlotLength; ++r) {
    ContactRecord c;
    if (!f->ReadAt(r * kLogSlotLength, c.bytes, &got).ok() || got != kContactSize) return false;
    // The result is dropped on purpose: one refused contact must not end the merge, while a failed
    // read above does.
    if (c.DeleteMark() == 0) (void)log.AddContact(c, 0, 0, true, false);
  }
  return true;
}

}  // namespace

std::string LogDirFile(const LogStore& log, const std::string& name) {
  return platform::ResolveFileName(platform::DirName(log.Base()), name);
}

// Builds into a zeroed local record, so the new delete mark is 0 and the reserved tail is zero,
// and *out is assigned only at the end. The slot must hold at least 209 bytes, the end of the old
// country field.
bool ConvertOldRecord(std::span<const uint8_t> o, ContactRecord* out) {
  if (GetI32(o, 0) != 0) return false;
  ContactRecord c;
  // Copies bytes 4 to 15, the length bytes included, so date and time keep their exact stored
  // form.
  std::copy(o.begin() + L::kDate, o.begin() + L::kCall, c.bytes.begin() + L::kDate);  // date, time
  c.SetPaddedCall(GetText(o, L::kCall, 11));
  c.SetPaddedRstSent(GetText(o, L::kRstSent, 3));
  c.SetPaddedRstReceived(GetText(o, L::kRstReceived, 3));
  c.SetPaddedBand(GetText(o, L::kBand, 3));
  c.SetPaddedFreq(GetText(o, L::kFreq, 6));
  c.SetPaddedMode(GetText(o, L::kMode, 3));
  c.SetPaddedPower(GetText(o, L::kPower, 4));
  c.SetPaddedName(GetText(o, L::kName, 20));
  c.SetPaddedQth(GetText(o, L::kQth, 30));
  c.SetPaddedRemarks(GetText(o, L::kRemarks, 30));
  c.SetPaddedAddress1(GetText(o, L::kAddress1, 30));
  c.SetPaddedAddress2(GetText(o, L::kAddress2, 30));
  std::copy(o.begin() + L::kQslSent, o.begin() + L::kCqZone, c.bytes.begin() + L::kQslSent);
  c.SetCqZone(o[205]);
  // Country sits at 207 in the old slot but at 206 in the new one; the fields before it share
  // their offsets, which is why the layout constants serve both sides.
  c.SetCountry(GetI16(o, 207));
  *out = c;
  return true;
}

bool ConvertOldLog(platform::Console& console, LogStore& log,
                   std::vector<std::string>* stop_lines) {
  platform::FileSystem& fs = log.Fs();
  // The store must let go of its files before they are renamed below.
  log.CloseLogStore();
  std::string dat = LogDirFile(log, "MARANTIX.DAT"), ix = LogDirFile(log, "MARANTIX.IX");
  std::string old_dat = LogDirFile(log, "OLDLOG.DAT"), old_ix = LogDirFile(log, "OLDINDEX.IX");
  std::string pbf = LogDirFile(log, "MARANTIX.PBF");
  // Noted before the move, because afterwards the data file's name belongs to the converted log.
  bool merge = fs.Exists(dat);
  if (merge && !MoveAside(fs, dat, old_dat)) return false;
  if (fs.Exists(ix) && !MoveAside(fs, ix, old_ix)) return false;
  if (!fs.Exists(pbf)) return false;
  if (!fs.Rename(pbf, dat).ok()) {
    stop_lines->assign({"Convert failed - Rename of .PBF file failed... Please call",
                        "Marantixs support number for assistance."});
    return false;
  }
  (void)fs.SyncDir(platform::DirName(dat));
  bool ok;
  {
    // The block limits the window's life, so the screen is put back before the version label is
    // written. Corners 10 and 13 leave two inner rows: records on row 1, keys on row 2.
    JobWindow w(console, 25, 10, 55, 13, " MARANTIX CONVERSION ", 0x70, 0x71, 0x74);
    uint32_t records = 0, keys = 0;
    auto convert = [&](std::span<const uint8_t> old_slot, std::span<uint8_t> record) {
      ContactRecord c;
      // A deleted old slot leaves here before the counter, so the window counts live contacts
      // only.
      if (!ConvertOldRecord(old_slot, &c)) return false;
      std::copy(c.bytes.begin(), c.bytes.end(), record.begin());
      if (++records % 16 == 0) {
        w.Write(1, 6, std::to_string(records) + " Records added");
        w.Show();
      }
      return true;
    };
    auto build_key = [&](std::span<const uint8_t> slot, int key) {
      std::string k = BuildSlotKey(slot, key);
      if (++keys % 16 == 0) {
        w.Write(2, 6, std::to_string(keys) + " Keys Added");
        w.Show(4);
      }
      return k;
    };
    std::string detail;
    int e = drivers::IsamReorganise(fs, log.Base(), kOldSlotLength, kLogSlotLength, LogKeyTable(),
                                    convert, build_key, &detail);
    ok = e == 0;
    if (!ok) {
      w.Write(2, 1, "Convert failed. IsamError = " + std::to_string(e));
      w.Show();
    }
    w.Show();
    // The store is closed again whether or not the merge succeeded, since callers expect it
    // closed. The earlier contacts also remain in the file set aside.
    if (ok && merge) {
      ok = log.Open() && MergeNewer(log, old_dat);
      log.CloseLogStore();
    }
  }
  return ok && log.WriteVersionLabel();
}

}  // namespace mx
