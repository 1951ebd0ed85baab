// The country tables of a run seen as the totals' TallyTable: records read and written in
// place in the open COUNTRY.PBF. Also the station's form of the counting operations, over
// its country tables and master totals.
#pragma once

#include "base/status.h"
#include "stats/tally_table.h"

namespace mx {

class CountryTables;
struct ContactRecord;
struct CountryRecord;
struct Station;

class CountryTallyTable : public TallyTable {
 public:
  explicit CountryTallyTable(CountryTables& tables) : tables_(tables) {}
  int CountryCount() override;
  Status ReadCountry(int n, CountryBytes& buf, bool* found) override;
  Status WriteCountry(int n, const CountryBytes& buf) override;
  Status Sync() override;

 private:
  CountryTables& tables_;
};

// The station's counting, with the station's country buffer (CountContact) or the caller's
// (the editor's and the browser's). station.countries and station.totals must be set. Each is
// all or nothing: a failing Status is an I/O error on COUNTRY.PBF or MASTOTL.PBF, after which
// the counters and the buffer read as before; when they cannot be put back, RunTimeIoError.
Status CountContact(Station& station, const ContactRecord& contact, bool commit);
Status AdjustTotalsForEdit(Station& station, const ContactRecord& edited, const ContactRecord& old,
                           CountryRecord& buffer);
Status AdjustTotalsForDelete(Station& station, const ContactRecord& deleted, CountryRecord& buffer);
Status CommitTotalsFiles(Station& station);

// Start-up: MASTOTL.PBF from the program directory into station.totals (created with zeros
// and committed together with COUNTRY.PBF when missing). Runs after the country tables are
// open (station.countries set). The start-up ends the program on a failing Status.
Status OpenMasterTotalsFile(Station& station);

constexpr const char* kMasterTotalsFileName = "MASTOTL.PBF";

}  // namespace mx
