#include "logdb/station_log.h"

#include "config/config_record.h"
#include "isam/isam_errors.h"
#include "platform/file_system.h"

namespace mx {
namespace {

std::string CannotOpen(LogStore& log, const std::string& detail) {
  return log.DataPath() + " cannot be opened: " + drivers::IsamErrorText(log.IsamError()) +
         (detail.empty() ? "" : ": " + detail) +
         (log.IsamError() == drivers::kErrOpenIndex ? "; run marantix-log rebuild" : "");
}

}  // namespace

std::string StationLogBase(platform::FileSystem& fs, const std::string& station_dir) {
  std::string dir =
      station_dir.empty() || station_dir.back() == '/' ? station_dir : station_dir + "/";
  ConfigRecord config;
  std::string path = platform::ResolveFileName(dir, "CONFIG.REC");
  if (!fs.Exists(path) || !LoadConfiguration(fs, path, &config).ok()) return dir + "MARANTIX";
  std::string d = platform::DosToPosix(config.DataDirectory);
  return (!d.empty() && d[0] == '/' ? d : dir + d) + "MARANTIX";
}

bool OpenLogToRead(LogStore& log, std::string* message, const std::vector<std::string>& also,
                   drivers::SnapshotFiles* also_bytes) {
  std::string detail;
  if (log.OpenSnapshot(&detail, also, also_bytes)) return true;
  *message = CannotOpen(log, detail);
  return false;
}

bool OpenLogToWrite(LogStore& log, bool create, std::string* message) {
  if (!log.Lock(message)) return false;
  std::string detail;
  if (log.Open(&detail)) return true;
  if (create && log.IsamError() == drivers::kErrDataMissing && log.Create()) return true;
  *message = CannotOpen(log, detail);
  return false;
}

}  // namespace mx
