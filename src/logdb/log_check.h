// Read-only consistency check of a log: the data file's header, size and free chain, and that
// the index holds every live record's three keys and nothing else. Used by marantix-log check
// and the crash tests. Changes no byte of either file.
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
  std::vector<std::string> faults;  // one line per fault found (at most a few dozen listed)
};

// base: the file-block name (directory + "MARANTIX").
LogCheckReport CheckLog(platform::FileSystem& fs, const std::string& base);

}  // namespace mx
