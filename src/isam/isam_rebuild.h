// Whole-file jobs of the keyed file manager: rebuild a file pair in place, and reorganise a
// data file of another slot length into a new pair. Both write the new data file with its
// unsaved-changes flag set and clear it only once data and index are durable, so a crash at
// any point leaves either the source intact or a flagged pair that the next rebuild redoes.
// A failed read, write, sync or rename puts its cause (the platform's Status) in *cause.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "isam/isam_file.h"
#include "platform/file_system.h"

namespace mx::drivers {

// Called after each slot copied (key 0, the source slot number) and each key added (key 1..n,
// the record number).
using RebuildProgressFn = std::function<void(int key, int32_t recno)>;
// Fills record (the new slot length) from old_slot; returns whether the record is to be added.
using RecordConverter =
    std::function<bool(std::span<const uint8_t> old_slot, std::span<uint8_t> record)>;

// Rebuild: the data file is moved to <base>.SAV (when a .SAV exists, an earlier rebuild was
// interrupted and that file is the source instead); a new data file is written holding every
// live slot of the source in slot order, renumbered from 1 (a slot of nothing but zero bytes
// is a hole a power cut left, not a record, and is dropped), the keys of each chunk built as
// it is written; then the old index goes and the new one is loaded while the new data file is
// made durable and the .SAV removed after it. The source is checked first (header, size and,
// when it was closed cleanly, the free chain): a damaged one fails with its error number and
// *detail, nothing touched. A flagged source may end in a partial slot (a crash during an
// append), which is dropped. The keys are built side by side, one thread per key: build_key is
// called from several threads at once and must change nothing; progress is called on the
// caller's thread (the copy's slots first, then the keys' records as they are done).
int IsamRebuild(platform::FileSystem& fs, const std::string& name, int slot_length,
                const KeyTable& keys, const KeyBuilder& build_key,
                const RebuildProgressFn& progress, std::string* detail, Status* cause = nullptr);

// Reorganise: the data file of name holds old_slot_length slots (slot 0 a header, skipped);
// each slot is converted and, when the converter says so, added to a new data file of
// slot_length slots written beside it (<base>.TMP) and then put in the data file's place; the
// index is built anew. Until that replace the old file stays as it was.
int IsamReorganise(platform::FileSystem& fs, const std::string& name, int old_slot_length,
                   int slot_length, const KeyTable& keys, const RecordConverter& convert,
                   const KeyBuilder& build_key, std::string* detail, Status* cause = nullptr);

// What a slot of a damaged file is to a salvage.
enum class SalvageSlot { kKeep, kDeleted, kDamaged };
// Sorts a slot (its number and bytes); sets *why for a damaged one.
using SlotSorter =
    std::function<SalvageSlot(int32_t slotno, std::span<const uint8_t> slot, std::string* why)>;

struct SalvageReport {
  std::string header_fault;  // what the header says wrongly, or empty
  int32_t slots = 0;         // whole slots after the header
  int32_t kept = 0, deleted = 0;
  std::vector<std::string> damaged;  // "slot 17: <why>", one per slot not kept
  uint64_t torn_bytes = 0;           // bytes after the last whole slot
};

// Salvage: every slot of the data file at source (slot 0 a header, not trusted) that sort keeps
// goes, in slot order and renumbered from 1, into a new pair named dest (its data file must not
// exist yet), whose index is then built; the source is only read. Slots that cannot be read
// (an I/O error on them) are reported as damaged with the error, and the salvage goes on.
// build_key is called from several threads at once, as for IsamRebuild.
int IsamSalvage(platform::FileSystem& fs, const std::string& source, const std::string& dest,
                int slot_length, const KeyTable& keys, const SlotSorter& sort,
                const KeyBuilder& build_key, SalvageReport* report, Status* cause);

}  // namespace mx::drivers
