// Start-up of the log store (the start-up steps for the log: engine start, the CONVERT
// request, open, create or rebuild, retry). StartUp calls OpenLogStoreAtStartUp once, after
// the configuration and the country, prefix and totals files are open, and acts on the
// outcome:
//   kOpened            continue; when conversion_ran, rebuild the totals as the last step.
//                      When `lines` is not empty the rebuild failed but the retried open
//                      worked: write the lines below the rebuild's report (the screen is
//                      already cleared) and go on.
//   kNotice            show `notice` in a MessageBox titled " NOTICE ", wait for a key,
//                      restore the DOS screen, cursor to row 24, end (exit code 0).
//   kStop              clear the screen, write `lines` one per line, end (exit code 0).
// st.log is made here (over st.platform.fs and st.LogFileBase()) when null; on kOpened it is
// open and its lock held. Hooks (checks, totals, packet display) may be set on st.log before
// or after the call.
#pragma once

#include <string>
#include <vector>

namespace mx {

struct Station;

enum class LogStartOutcome { kOpened, kNotice, kStop };

struct LogStartResult {
  LogStartOutcome outcome = LogStartOutcome::kStop;
  bool conversion_ran = false;
  std::string notice;              // the message-box text for kNotice
  std::vector<std::string> lines;  // console lines for kStop
};

// True when the first or second command-line word, upper-cased, is CONVERT (argv[0] is the
// program).
bool ConversionRequested(int argc, const char* const* argv);

LogStartResult OpenLogStoreAtStartUp(Station& st, bool convert_requested);

}  // namespace mx
