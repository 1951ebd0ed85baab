// How the command-line tools reach a station's log, in one place: the log files through the
// station's CONFIG.REC (its DataDirectory, read from the station directory as the program
// reads it from its own), opened either to read beside a running program (a snapshot, no
// lock taken) or to write (the program's own lock: refused while the program runs).
#pragma once

#include <string>
#include <vector>

#include "logdb/log_store.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

// The file-block name (directory + "MARANTIX") of the log of the station in station_dir
// (empty or ending in '/'): CONFIG.REC's DataDirectory, taken relative to station_dir unless
// it is absolute; the station directory itself without a CONFIG.REC.
std::string StationLogBase(platform::FileSystem& fs, const std::string& station_dir);

// Opens log on one consistent state of it beside a program that may be writing it; also and
// *also_bytes as for LogStore::OpenSnapshot. False with the operator's message in *message.
bool OpenLogToRead(LogStore& log, std::string* message, const std::vector<std::string>& also = {},
                   drivers::SnapshotFiles* also_bytes = nullptr);
// Takes the log's lock and opens it (with create, makes a missing log). False with the
// message in *message: another program has the log, or it cannot be opened.
bool OpenLogToWrite(LogStore& log, bool create, std::string* message);

}  // namespace mx
