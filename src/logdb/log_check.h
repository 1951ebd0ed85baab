// Read-only consistency check of a log: the data file's header, size and free chain, and that
// the index holds every live record's three keys and nothing else. Used by marantix-log check
// and the crash tests. Changes no byte of either file, and checks a log in use by the program
// on one state of it (a snapshot): its header counts are then stale by design, and taken from
// the slots.
#pragma once

#include <string>
#include <vector>

namespace mx::platform {
class FileSystem;
}

namespace mx {

struct LogCheckReport {
  bool consistent = false;
  int live = 0, free = 0, slots = 0;
  bool in_use = false;              // a program was writing the log: read from a snapshot
  std::vector<std::string> faults;  // one line per fault found (at most a few dozen listed)
};

// base: the file-block name (directory + "MARANTIX").
LogCheckReport CheckLog(platform::FileSystem& fs, const std::string& base);

}  // namespace mx
