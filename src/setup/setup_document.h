// The file side of the set-up program: CONFIG.REC (or the FILE given) and MARANTIX.INI beside
// it (a station without MARANTIX.INI has its call sign read from MYCALL.TXT). Opening keeps the
// bytes read, so saving an unchanged record writes them back exactly, the unread gaps included, and
// any bytes after the first 435 are kept too. Saving replaces each file atomically (a temporary
// file renamed over the old one): an interrupted save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "setup/setup_fields.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

struct SetupDocument {
  std::string path;           // the configuration record
  std::string settings_path;  // MARANTIX.INI in the same directory
  bool settings_existed = false;
  bool existed = false;  // false: started from the defaults
  SetupModel model;
  // What is on disk now: the record's bytes as saved or read, bytes after the record, the
  // station settings.
  std::vector<uint8_t> saved_record;
  std::vector<uint8_t> tail;
  StationSettings saved_settings;

  bool Changed() const;
};

// Reads path and its MARANTIX.INI. A missing record starts from defaults (DefaultConfig with
// the given offset); a file shorter than one record is refused with kCorrupt, and a settings
// file with a bad line with kInvalid naming it, so neither is ever overwritten.
Status OpenSetup(platform::FileSystem& fs, const std::string& path, int hours_to_utc,
                 SetupDocument* doc);
// Checks every field (kInvalid naming the first bad one) and writes what changed.
Status SaveSetup(platform::FileSystem& fs, SetupDocument* doc);

}  // namespace mx
