// The import and export subcommands of marantix-log over the station directory DIR (ending in
// '/' or empty for the current directory): the log that DIR's CONFIG.REC names (its
// DataDirectory, as the logger reads it; logdb/station_log.h) with the log's lock held, and
// when present COUNTRY.PBF, ASSIGN.PBF and MASTOTL.PBF of DIR. Each returns the exit status:
// 0 done, 1 done with refused records, 2 nothing done.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mx {

// import FILE.adi: stores every record that passes the log's checks in one batch, counts each
// in the totals when the station's tables are there, lists the refused ones on err.
int ImportCommand(const std::string& dir, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);
// export [FILE.adi | -]: the whole log as ADIF 3.1 to the file (replaced) or standard output.
int ExportCommand(const std::string& dir, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

}  // namespace mx
