#include "logdb/station_log.h"

#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {

Status OpenToRead(LogStore& log, const ReadBeside& beside) {
  std::string detail;
  if (log.OpenSnapshot(&detail, beside.paths, beside.bytes)) return Status::Ok();
  if (LogStore::RebuildMends(log.IsamError())) {
    // An index the logger would rebuild on opening (left by a killed program, or from before
    // the keys ordered by the full year): rebuilt here when the log is free, so no command
    // needs a step first. Refused again (named below) while a program holds the log.
    std::string rebuild_detail;
    (void)log.RebuildIndexWhenFree(&rebuild_detail);
    detail.clear();
    if (log.OpenSnapshot(&detail, beside.paths, beside.bytes)) return Status::Ok();
  }
  int e = log.IsamError();
  std::string message = log.DataPath() + " cannot be opened: " + log.FailureText(detail) +
                        (e == drivers::kErrOpenIndex || e == drivers::kErrKeyComposition
                             ? "; run marantix-log rebuild"
                             : "");
  StatusCode code = e == drivers::kErrDataMissing ? StatusCode::kNotFound
                    : log.Cause().ok()            ? StatusCode::kIoError
                                                  : log.Cause().code();
  return Status::Error(code, message, log.Cause().sys_errno());
}

}  // namespace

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

Status TakeStationLog(LogStore& log, LogUse use, const ReadBeside& beside) {
  // A reader needs no lock: the writer brackets each change for it (LogStore::Change).
  if (use == LogUse::kRead) return OpenToRead(log, beside);
  std::string message;
  if (log.Lock(&message)) return Status::Ok();
  return Status::Error(log.Cause().code(), message, log.Cause().sys_errno());
}

Status OpenStationLog(platform::FileSystem& fs, const std::string& dir, LogUse use,
                      StationLog* station, std::unique_ptr<LogStore>* log,
                      const ReadBeside& beside) {
  if (Status s = FindStationLog(fs, dir, station); !s.ok()) return s;
  *log = std::make_unique<LogStore>(fs, station->log_base);
  return TakeStationLog(**log, use, beside);
}

}  // namespace mx
