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
// interrupted and that file is the source instead); a new pair is made holding every live slot
// of the source in slot order, renumbered from 1; the .SAV is removed; then every key is built
// for every record. The source is checked first (header, size and, when it was closed cleanly,
// the free chain): a damaged one fails with its error number and *detail, nothing touched.
// A flagged source may end in a partial slot (a crash during an append), which is dropped.
int IsamRebuild(platform::FileSystem& fs, const std::string& name, int slot_length,
                const KeyTable& keys, const KeyBuilder& build_key,
                const RebuildProgressFn& progress, std::string* detail,
                Status* cause = nullptr);

// Reorganise: the data file of name holds old_slot_length slots (slot 0 a header, skipped);
// each slot is converted and, when the converter says so, added to a new data file of
// slot_length slots written beside it (<base>.TMP) and then put in the data file's place; the
// index is built anew. Until that replace the old file stays as it was.
int IsamReorganise(platform::FileSystem& fs, const std::string& name, int old_slot_length,
                   int slot_length, const KeyTable& keys, const RecordConverter& convert,
                   const KeyBuilder& build_key, std::string* detail, Status* cause = nullptr);

}  // namespace mx::drivers
