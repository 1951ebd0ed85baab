// The subcommands of marantix-log over the log of one directory. Each returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace mx::logtool {

struct Options {
  std::string dir;  // the station directory, ending in '/', or empty for the current one
  std::vector<std::string> args;  // the words after the subcommand
};

int RunCheck(const Options& o);    // 0 only when consistent
int RunRebuild(const Options& o);  // 0 when rebuilt and reopened
int RunList(const Options& o);     // [--key 1|2|3] [--from TEXT]
// Copies every intact contact of the data file into SALVAGE.DAT/.IX beside it; 0 when every
// slot was read, 1 when some were not (each listed), 2 when nothing was done.
int RunSalvage(const Options& o);

}  // namespace mx::logtool
