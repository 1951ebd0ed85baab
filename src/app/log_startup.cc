/*
 * Brings the log store to an open state at start-up, or returns the text that explains why the run
 * ends. The order matters: the ISAM engine starts first, then the lock is taken, then a requested
 * conversion runs, and only then is the log opened. The error code of a failed open chooses
 * between creating a new log, stopping with the file untouched, and rebuilding, after which the
 * open is tried once more.
 */
#include "app/log_startup.h"

#include <strings.h>

#include "isam/isam_errors.h"
#include "isam/isam_file.h"
#include "logdb/conversion.h"
#include "logdb/log_store.h"
#include "logdb/rebuild.h"
#include "platform/file_system.h"
#include "station/station.h"

namespace mx {
namespace {

LogStartResult Stop(std::vector<std::string> lines) {
  LogStartResult r;
  r.outcome = LogStartOutcome::kStop;
  r.lines = std::move(lines);
  return r;
}

LogStartResult Notice(std::string text) {
  LogStartResult r;
  r.outcome = LogStartOutcome::kNotice;
  r.notice = std::move(text);
  return r;
}

// These errors mean the data file itself does not hold together. They stop the start instead of
// leading to a rebuild, so the file stays as it was found.
bool IsDamagedFile(int error) {
  switch (error) {
    case drivers::kErrBadHeader:
    case drivers::kErrBadSize:
    case drivers::kErrSizeMismatch:
    case drivers::kErrChainOutside:
    case drivers::kErrChainLoop:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> DamagedLines(const LogStore& log, const std::string& detail) {
  return {"The log data file " + log.DataPath() + " is damaged:", detail + ".",
          "Marantix has left it as it is. Please restore it from a backup",
          "(marantix-log check shows the fault)."};
}

}  // namespace

bool ConversionRequested(int argc, const char* const* argv) {
  // The whole word must match in either case: "marantix x convert" counts, but CONVERT as the
  // third word does not.
  for (int i = 1; i <= 2 && i < argc; ++i)
    if (strcasecmp(argv[i], "CONVERT") == 0) return true;
  return false;
}

LogStartResult OpenLogStoreAtStartUp(Station& st, bool convert_requested) {
  if (!st.log) st.log = std::make_shared<LogStore>(st.platform.fs, st.LogFileBase());
  LogStore& log = *st.log;
  int32_t status = 0;
  if (int e = drivers::IsamStart(20000, 8, &status)) {
    std::string line = "Can not start the BTREE manager - ISAM Error = " + std::to_string(e);
    if (e == drivers::kErrStartBuffers) line += " Status = " + std::to_string(status);
    return Stop({line});
  }
  std::string message;
  // The lock comes before the conversion, creation and rebuild below, so none of them starts while
  // another run holds the log.
  if (!log.Lock(&message)) {
    if (log.IsamError() == drivers::kErrLocked)
      return Stop({message, "Marantix can run only once on one log."});
    return Stop({message});
  }

  LogStartResult result;
  if (convert_requested) {
    if (!st.platform.fs.Exists(LogDirFile(log, "MARANTIX.PBF")))
      return Notice(
          "There is no MARANTIX.PBF in the directory. Please copy your MARANTIX.PBF file to the "
          "new directory...HALTING");
    std::vector<std::string> stop_lines;
    // A failed conversion that gives its own lines ends as kStop with them; one that gives none
    // ends as kNotice with a general text.
    if (!ConvertOldLog(st.platform.console, log, &stop_lines)) {
      if (!stop_lines.empty()) return Stop(stop_lines);
      return Notice("Conversion of old Marantix data file failed! HALTING program");
    }
    result.conversion_ran = true;
  }

  std::string detail;
  if (!log.Open(&detail)) {
    int e = log.IsamError();
    // A missing data file beside a save file is a rebuild that stopped after moving it away.
    bool interrupted = st.platform.fs.Exists(platform::ResolveFileName(
        platform::DirName(log.Base()),
        log.Base().substr(platform::DirName(log.Base()).size()) + ".SAV"));
    // A new log is made only when the data file is missing and no .SAV file lies beside it. With a
    // .SAV file the same error falls through to the rebuild, so an interrupted rebuild is not
    // answered with an empty log.
    if (e == drivers::kErrDataMissing && !interrupted) {
      if (!log.Create() || !log.WriteVersionLabel())
        return Stop({"The log " + log.DataPath() + " cannot be created: " + log.FailureText()});
    } else if (IsDamagedFile(e)) {
      return Stop(DamagedLines(log, detail));
    } else if (e == drivers::kErrDataOpen || e == drivers::kErrDataRead) {
      // A file that cannot be read cannot be rebuilt either: say why instead.
      return Stop({"The log " + log.DataPath() +
                   (e == drivers::kErrDataOpen ? " cannot be opened: " : " cannot be read: ") +
                   log.FailureText()});
    } else {
      // A failed rebuild does not return here: its lines are kept, and the open below still
      // decides whether the run goes on.
      if (!RebuildLog(st, log, true)) {
        result.lines = {"There has been a critical error rebuilding the database",
                        "Please copy your current backup MARANTIX.DAT file into",
                        "your current Marantix directory and restart Marantix"};
      }
    }
    // The error code is read afresh after this second open, since e still holds the first one.
    // Lines from a failed rebuild come before the reason.
    if (!log.IsOpen() && !log.Open(&detail)) {
      std::vector<std::string> lines = result.lines;
      if (IsDamagedFile(log.IsamError())) {
        for (const std::string& l : DamagedLines(log, detail)) lines.push_back(l);
      } else {
        lines.push_back("The log " + log.DataPath() + " cannot be opened: " + log.FailureText());
      }
      return Stop(lines);
    }
  }
  result.outcome = LogStartOutcome::kOpened;
  return result;
}

}  // namespace mx
