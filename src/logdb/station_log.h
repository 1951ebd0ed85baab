// How a program beside the logger (marantix-log and its commands) reaches a station's log.
// The station directory's CONFIG.REC names the data directory exactly as the logger reads it
// (LogFileBase: DataDirectory, '\' read as '/', relative to the station directory). A command
// that changes the log holds the log's own lock for as long as it works, so it never runs on
// a log that a logger has open; a command that only reads takes no lock and opens one
// consistent state of the log beside a logger that may be writing it (LogStore::OpenSnapshot).
// A station whose CONFIG.REC is there but cannot be read is refused; without one, the
// directory itself holds the log.
//
// This is the one place that decides both the lookup and the way in for every command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "config/config_record.h"
#include "isam/isam_file.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

class LogStore;

enum class LogUse { kRead, kWrite };

struct StationLog {
  std::string station_dir;  // empty (the current directory) or ending in '/'
  std::string log_base;     // the log store's file-block name (LogFileBase)
  bool have_config = false;
  ConfigRecord config;  // read from CONFIG.REC when have_config
};

// Files read in the same state of the log as a kRead open: their paths, and their contents
// (nullopt for one that is not there) in that order.
struct ReadBeside {
  std::vector<std::string> paths;
  drivers::SnapshotFiles* bytes = nullptr;
};

// Finds the log of the station in dir. Fails, naming the file and the reason, when CONFIG.REC
// is there but cannot be read or holds no configuration record.
Status FindStationLog(platform::FileSystem& fs, const std::string& dir, StationLog* out);

// Takes the log for use. kWrite: the lock (kBusy when another program has it, else the lock
// file's own failure); the caller opens or rebuilds it. kRead: the log opened on one state of
// it (kNotFound when there is no log yet), and beside's files read in that state. The message
// says which log and why.
Status TakeStationLog(LogStore& log, LogUse use, const ReadBeside& beside = {});

// Both: *log is made over fs for the station's log and taken for use.
Status OpenStationLog(platform::FileSystem& fs, const std::string& dir, LogUse use,
                      StationLog* station, std::unique_ptr<LogStore>* log,
                      const ReadBeside& beside = {});

}  // namespace mx
