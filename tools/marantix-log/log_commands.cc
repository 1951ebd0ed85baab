#include "log_commands.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "config/config_record.h"
#include "isam/isam_errors.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "platform/file_system.h"
#include "row_text.h"

namespace mx::logtool {
namespace {

// Takes the log's lock, so nothing that writes runs on a log the program has open.
bool LockLog(LogStore& log) {
  std::string message;
  if (log.Lock(&message)) return true;
  std::cerr << "marantix-log: " << message << "\n";
  return false;
}

std::string DateOrder(platform::FileSystem& fs, const Options& o) {
  ConfigRecord config;
  std::string path = platform::ResolveFileName(o.dir, "CONFIG.REC");
  if (fs.Exists(path) && LoadConfiguration(fs, path, &config).ok() && !config.DateOrder.empty())
    return config.DateOrder;
  return "M";
}

}  // namespace

int RunCheck(const Options& o) {
  platform::PosixFileSystem fs;
  std::string base = StationLogBase(fs, o.dir);
  LogStore log(fs, base);
  LogCheckReport r = CheckLog(fs, base);
  std::cout << log.DataPath() << ": " << r.slots << " slots, " << r.live << " contacts, " << r.free
            << " free" << (r.in_use ? " (in use: checked on one state of it)" : "") << "\n";
  for (const std::string& f : r.faults) std::cout << "  " << f << "\n";
  std::cout << (r.consistent ? "consistent\n" : "NOT consistent\n");
  return r.consistent ? 0 : 1;
}

int RunRebuild(const Options& o) {
  platform::PosixFileSystem fs;
  LogStore log(fs, StationLogBase(fs, o.dir));
  if (!LockLog(log)) return 2;
  int32_t copied = 0;
  std::string detail;
  bool ok = log.Rebuild([&](int key, int32_t) { copied += key == 0; }, &detail) &&
            log.WriteVersionLabel() && log.Open(&detail);
  if (!ok) {
    std::cerr << "marantix-log: rebuild failed: " << drivers::IsamErrorText(log.IsamError())
              << " (ISAM Error = " << log.IsamError() << ")" << (detail.empty() ? "" : ": ")
              << detail << "\n";
    return 1;
  }
  std::cout << "rebuilt " << log.DataPath() << ": " << copied << " slots read, "
            << log.ContactCount() << " contacts\n";
  log.CloseLogStore();
  return 0;
}

int RunList(const Options& o) {
  int key = 3;
  std::string from;
  for (size_t i = 0; i < o.args.size(); ++i) {
    if (o.args[i] == "--key" && i + 1 < o.args.size()) {
      key = std::atoi(o.args[++i].c_str());
    } else if (o.args[i] == "--from" && i + 1 < o.args.size()) {
      from = o.args[++i];
    } else {
      std::cerr << "marantix-log list: unknown argument " << o.args[i] << "\n";
      return 2;
    }
  }
  if (key < 1 || key > kKeyCount) {
    std::cerr << "marantix-log list: --key takes 1, 2 or 3\n";
    return 2;
  }
  platform::PosixFileSystem fs;
  LogStore log(fs, StationLogBase(fs, o.dir));
  std::string message;
  if (!OpenLogToRead(log, &message)) {
    std::cerr << "marantix-log: " << message << "\n";
    return 1;
  }
  // The ranges of the browser: a call prefix, one country, or a date and time to go back from.
  std::string low, high(1, '\xFF');
  if (!from.empty()) {
    if (key == 1) {
      low = from;
      high = from + '\xFF';
    } else if (key == 2) {
      low = high = SignedIntKey(static_cast<int16_t>(std::atoi(from.c_str())));
    } else {
      low = DescendingKey(from, from.size());
    }
  }
  std::string order = DateOrder(fs, o);
  drivers::KeyPosition pos;
  bool more = log.FirstKey(key, low, high, &pos);
  while (more) {
    ContactRecord c;
    if (!log.ReadContact(pos.recno, &c)) break;
    std::cout << RowText(c, order) << "\n";
    more = log.NextKey(key, high, &pos);
  }
  if (log.IsamError() != drivers::kErrNoMoreKeys) {
    std::cerr << "marantix-log: " << drivers::IsamErrorText(log.IsamError()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mx::logtool
