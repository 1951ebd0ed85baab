/*
 * Carries out the check, rebuild, list and salvage subcommands. Each finds the log from o.dir, has
 * the store code do the work, and turns the outcome into text and an exit status. Rebuild, list
 * and salvage go through TakeLog and hold an open LogStore, while check only locates the log and
 * lets CheckLog read it. Status 2 means the command could not do its work, 1 that it ran but met a
 * fault.
 */
#include "log_commands.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "isam/isam_errors.h"
#include "logdb/log_check.h"
#include "logdb/log_salvage.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "platform/file_system.h"
#include "row_text.h"

namespace mx::logtool {
namespace {

// The station's log, found and taken as every command does; false (said on stderr) when not.
bool TakeLog(platform::FileSystem& fs, const Options& o, LogUse use, StationLog* station,
             std::unique_ptr<LogStore>* log) {
  Status s = OpenStationLog(fs, o.dir, use, station, log);
  if (s.ok()) return true;
  std::cerr << "marantix-log: " << s.message() << "\n";
  return false;
}

}  // namespace

int RunCheck(const Options& o) {
  platform::PosixFileSystem fs;
  StationLog station;
  if (Status s = FindStationLog(fs, o.dir, &station); !s.ok()) {
    std::cerr << "marantix-log: " << s.message() << "\n";
    return 2;
  }
  // The check opens its own snapshot of the log: no lock, so it runs beside the logger.
  LogCheckReport r = CheckLog(fs, station.log_base);
  // This LogStore serves only to name the data file; the check has already finished.
  std::cout << LogStore(fs, station.log_base).DataPath() << ": " << r.slots << " slots, " << r.live
            << " contacts, " << r.free << " free"
            << (r.in_use ? " (in use: checked on one state of it)" : "") << "\n";
  for (const std::string& f : r.faults) std::cout << "  " << f << "\n";
  std::cout << (r.consistent ? "consistent\n" : "NOT consistent\n");
  return r.consistent ? 0 : 1;
}

int RunRebuild(const Options& o) {
  platform::PosixFileSystem fs;
  StationLog station;
  std::unique_ptr<LogStore> log;
  if (!TakeLog(fs, o, LogUse::kWrite, &station, &log)) return 2;
  int32_t copied = 0;
  std::string detail;
  // Only calls with key 0 are counted, so calls for other key numbers do not add to the slots
  // read.
  bool ok = log->RebuildAndOpen([&](int key, int32_t) { copied += key == 0; }, &detail);
  if (!ok) {
    std::cerr << "marantix-log: rebuild failed: " << log->FailureText(detail) << "\n";
    return 1;
  }
  std::cout << "rebuilt " << log->DataPath() << ": " << copied << " slots read, "
            << log->ContactCount() << " contacts\n";
  log->CloseLogStore();
  return 0;
}

int RunList(const Options& o) {
  int key = 3;
  std::string from;
  // An option given as the last word has no value after it, so it ends in the else branch and is
  // refused as unknown.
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
  // atoi gives 0 for text that is not a number, so "--key x" is refused here too.
  if (key < 1 || key > kKeyCount) {
    std::cerr << "marantix-log list: --key takes 1, 2 or 3\n";
    return 2;
  }
  platform::PosixFileSystem fs;
  StationLog station;
  std::unique_ptr<LogStore> store;
  if (!TakeLog(fs, o, LogUse::kRead, &station, &store)) return 2;
  LogStore& log = *store;
  // The ranges of the browser: a call prefix, one country, or a date and time to go back from.
  std::string low, high(1, '\xFF');
  if (!from.empty()) {
    if (key == 1) {
      low = from;
      // In byte order every call that starts with the text lies in this range: for "W1", W1AW
      // sorts after "W1" and before "W1" followed by 0xFF.
      high = from + '\xFF';
    } else if (key == 2) {
      // Equal bounds select one country number.
      low = high = SignedIntKey(static_cast<int16_t>(std::atoi(from.c_str())));
    } else {
      // Only low is set: the keys run from newest to oldest, so the list starts at this date and
      // goes back to the end of the index.
      low = DescendingDateKey(from, from.size());
    }
  }
  std::string order =
      station.have_config && !station.config.DateOrder.empty() ? station.config.DateOrder : "M";
  drivers::KeyPosition pos;
  bool more = log.FirstKey(key, low, high, &pos);
  while (more) {
    ContactRecord c;
    if (!log.ReadContact(pos.recno, &c)) break;
    std::cout << RowText(c, order) << "\n";
    more = log.NextKey(key, high, &pos);
  }
  // The loop also stops when a contact cannot be read, so the store's last error decides:
  // kErrNoMoreKeys is the normal end, and any other code is a failure after the rows already
  // printed.
  if (log.IsamError() != drivers::kErrNoMoreKeys) {
    std::cerr << "marantix-log: " << log.FailureText() << "\n";
    return 1;
  }
  return 0;
}

int RunSalvage(const Options& o) {
  if (!o.args.empty()) {
    std::cerr << "usage: marantix-log salvage\n";
    return 2;
  }
  platform::PosixFileSystem fs;
  StationLog station;
  std::unique_ptr<LogStore> log;
  // The log is taken for writing although the copy goes to other files; this keeps the logger from
  // running meanwhile.
  if (!TakeLog(fs, o, LogUse::kWrite, &station, &log)) return 2;
  const std::string fresh = platform::DirName(station.log_base) + kSalvageName;
  drivers::SalvageReport r;
  if (Status s = SalvageLog(fs, station.log_base, fresh, &r); !s.ok()) {
    std::cerr << "marantix-log salvage: " << s.message() << "\n";
    return 2;
  }
  std::cout << log->DataPath() << ": " << r.slots << " slots; " << r.kept
            << " contacts copied into " << fresh << ".DAT, " << r.deleted
            << " deleted slots passed over, " << r.damaged.size() << " slots not readable\n";
  if (!r.header_fault.empty()) std::cout << "  the header: " << r.header_fault << "\n";
  for (const std::string& d : r.damaged) std::cout << "  " << d << "\n";
  if (r.torn_bytes > 0)
    std::cout << "  " << r.torn_bytes << " bytes after the last whole slot (not read)\n";
  std::cout << log->DataPath() << " is as it was. To log on with what was saved, move "
            << "MARANTIX.DAT and MARANTIX.IX aside and rename " << kSalvageName << ".DAT and "
            << kSalvageName << ".IX to those names; then rebuild the totals.\n";
  // A header fault is printed but does not change the status; an unreadable slot or torn bytes at
  // the end make it 1.
  return r.damaged.empty() && r.torn_bytes == 0 ? 0 : 1;
}

}  // namespace mx::logtool
