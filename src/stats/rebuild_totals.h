// The totals rebuild: clears the master totals and every country's Tally, then counts every
// live contact of the log again. On the way it repairs what it reads: an empty QSL letter
// becomes "N", a call written with the portable designator after the home call is turned
// around (W9QX/KH6 becomes KH6/W9QX), and a backslash typed for the slash in the 3rd or 4th
// character becomes "/", and a contact stored without a country (country 0, as the entry
// screen saved them before it stored the country it resolved) takes the country its call
// resolves to without asking (RebuildContext::country_of_call). The call and country repairs
// are stored (with their keys renewed); the QSL letters stay repaired in memory for the count,
// and in the log too when the contact is stored. Contacts whose country is not in the table
// go to REPORT.TXT when a report is asked for.
//
// The country records and the master totals are kept in memory while the contacts are
// counted and written back whole at the end: the files then hold what counting them one by
// one would have left, with one write per record instead of several per contact.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "logdb/contact_record.h"
#include "stats/tally_table.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

class MasterTotals;
class TotalsLog;
struct Station;

// What the operator sees while the rebuild runs; the program's form draws windows 52 and 28
// (screen_rebuild_display), tests record the calls.
class RebuildDisplay {
 public:
  virtual ~RebuildDisplay() = default;
  virtual void Clearing() = 0;                  // hides the cursor, shows window 52
  virtual void Counting() = 0;                  // shows window 28
  virtual void Record(uint32_t slot) = 0;       // the slot number at row 18, column 52
  virtual void Finished() = 0;                  // removes both windows, shows the cursor
  virtual void Notice(const std::string&) = 0;  // the message box, waiting for a key
};

constexpr const char* kRebuildNotice =
    "There were one or more records that had a problem with the Band, Mode, or QslReceived "
    "fields, or were assigned to an invalid country.  These records have been written to the "
    "file REPORT.TXT and can be viewed by pressing ALT U and selecting option D.";

struct RebuildContext {
  TallyTable& countries;
  MasterTotals& totals;
  CountryBytes& buffer;  // the country buffer
  TotalsLog& log;
  RebuildDisplay& display;
  platform::FileSystem& fs;
  std::string report_path;  // REPORT.TXT in the current directory
  std::string date_order;   // of the report's dates
  // The country a call resolves to without asking (0 for none); unset: country 0 stays.
  std::function<int(std::string_view call)> country_of_call;
};

struct RebuildSummary {
  uint32_t counted = 0;          // contacts handed to CountContact
  uint32_t calls_repaired = 0;   // stored back with a turned-around or mended call
  uint32_t countries_given = 0;  // stored back with the country of their call
  uint32_t problems = 0;         // lines of REPORT.TXT
};

// Runs the rebuild with working as the working record (restored at the end). A failing
// Status is an I/O error on a counter file or REPORT.TXT, or a failed store of a repaired
// contact: the program ends on it.
Status RebuildTotalsWith(RebuildContext& ctx, ContactRecord& working, bool report,
                         RebuildSummary* summary = nullptr);

// The program's form over the station: the entry screen's contact as working record, the
// windows on the station's screen, REPORT.TXT in the current directory. report is set by the
// start-up that converted an old log and clear for the Utility menu's option 5.
Status RebuildTotals(Station& station, bool report);
// The display RebuildTotals uses: windows 52 and 28 on the station's screen, the notice in
// a message box titled " NOTICE ".
std::unique_ptr<RebuildDisplay> MakeScreenRebuildDisplay(Station& station);

// The call repairs, exposed for tests: the turned-around call (true) or false when the call
// keeps its form; the mended call with "/" for the backslash, or false.
bool TurnCallAround(const std::string& call, std::string* out);
bool MendBackslash(const std::string& call, std::string* out);
// An empty or blank QslSent or QslReceived becomes "N" (the rebuild counts a contact of a
// country of the table so).
void RepairQslLetters(ContactRecord& contact);

}  // namespace mx
