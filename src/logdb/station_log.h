// How a program beside the logger (marantix-log and its commands) reaches a station's log.
// The station directory's CONFIG.REC names the data directory exactly as the logger reads it
// (LogFileBase: DataDirectory, '\' read as '/', relative to the station directory), and the
// log's own lock is held for as long as the command works, so a command never runs on a log
// that a logger has open. A station whose CONFIG.REC is there but cannot be read is refused;
// without one, the directory itself holds the log.
//
// This is the one place that decides both the lookup and the lock for every command: a use
// that may run beside a running logger (a read-only one) changes only TakeStationLog.
#pragma once

#include <memory>
#include <string>

#include "base/status.h"
#include "config/config_record.h"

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

// Finds the log of the station in dir. Fails, naming the file and the reason, when CONFIG.REC
// is there but cannot be read or holds no configuration record.
Status FindStationLog(platform::FileSystem& fs, const std::string& dir, StationLog* out);

// Takes the log for use: today the lock for either use (kBusy when another program has it,
// else the lock file's own failure). The message says which log and why.
Status TakeStationLog(LogStore& log, LogUse use);

// Both: *log is made over fs for the station's log and taken for use.
Status OpenStationLog(platform::FileSystem& fs, const std::string& dir, LogUse use,
                      StationLog* station, std::unique_ptr<LogStore>* log);

}  // namespace mx
