// `marantix-log totals`: prints the worked/confirmed counters of a station (each country's
// Tally by band and mode, the zone totals by band, the per-country totals); with --verify it
// counts the log again in memory and lists every counter that differs from the files.
// Everything is only read, in one state of the log (a snapshot beside the program, which may
// be running and logging).
//
//   marantix-log totals [--verify] [--station DIR]
//
// DIR (default: the current directory) holds COUNTRY.PBF, MASTOTL.PBF and CONFIG.REC, whose
// DataDirectory names where MARANTIX.DAT is (relative to DIR; DIR itself without CONFIG.REC).
// Exit status: 0 printed, or verified without a difference; 1 differences found; 2 a file is
// missing or unreadable, or the arguments are wrong.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mx {

// args: the words after "totals".
int TotalsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

constexpr const char* kTotalsUsage = "usage: marantix-log totals [--verify] [--station DIR]";

}  // namespace mx
