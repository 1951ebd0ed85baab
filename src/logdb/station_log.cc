#include "logdb/station_log.h"

#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {

Status FindStationLog(platform::FileSystem& fs, const std::string& dir_in, StationLog* out) {
  std::string dir = dir_in;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  out->station_dir = dir;
  out->have_config = false;
  out->config = ConfigRecord{};
  std::string path = platform::ResolveFileName(dir, "CONFIG.REC");
  if (fs.Exists(path)) {
    Status s = LoadConfiguration(fs, path, &out->config);
    if (!s.ok())
      return Status::Error(s.code(), "the station's " + path + " cannot be read: " + s.message(),
                           s.sys_errno());
    out->have_config = true;
  }
  out->log_base = LogFileBase(out->config, dir);
  return Status::Ok();
}

Status TakeStationLog(LogStore& log, LogUse /*use*/) {
  // Every use takes the lock for now: the logger writes the data file and the counters as it
  // goes, so not even a reader may run beside it yet.
  std::string message;
  if (log.Lock(&message)) return Status::Ok();
  return Status::Error(log.Cause().code(), message, log.Cause().sys_errno());
}

Status OpenStationLog(platform::FileSystem& fs, const std::string& dir, LogUse use,
                      StationLog* station, std::unique_ptr<LogStore>* log) {
  if (Status s = FindStationLog(fs, dir, station); !s.ok()) return s;
  *log = std::make_unique<LogStore>(fs, station->log_base);
  return TakeStationLog(**log, use);
}

}  // namespace mx
