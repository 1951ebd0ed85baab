#include "stats/country_tally_table.h"

#include "countries/country_tables.h"
#include "logdb/contact_record.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/master_totals.h"
#include "stats/totals_update.h"

namespace mx {

static_assert(sizeof(CountryRecord{}.bytes) == sizeof(CountryBytes));

int CountryTallyTable::CountryCount() {
  return tables_.CountryCount();
}

Status CountryTallyTable::ReadCountry(int n, CountryBytes& buf, bool* found) {
  CountryRecord rec;
  Status s = tables_.ReadCountry(n, rec, found);
  if (s.ok() && *found) buf = rec.bytes;
  return s;
}

Status CountryTallyTable::WriteCountry(int n, const CountryBytes& buf) {
  CountryRecord rec;
  rec.bytes = buf;
  return tables_.WriteCountry(n, rec);
}

Status CountryTallyTable::Sync() {
  return tables_.Sync();
}

Status CountContact(Station& station, const ContactRecord& contact, bool commit) {
  CountryTallyTable table(*station.countries);
  TotalsFiles files{table, *station.totals};
  return CountContact(files, station.countries->buffer.bytes, contact, commit);
}

Status AdjustTotalsForEdit(Station& station, const ContactRecord& edited, const ContactRecord& old,
                           CountryRecord& buffer) {
  CountryTallyTable table(*station.countries);
  TotalsFiles files{table, *station.totals};
  return AdjustTotalsForEdit(files, edited, old, buffer.bytes);
}

Status AdjustTotalsForDelete(Station& station, const ContactRecord& deleted,
                             CountryRecord& buffer) {
  CountryTallyTable table(*station.countries);
  TotalsFiles files{table, *station.totals};
  return AdjustTotalsForDelete(files, deleted, buffer.bytes);
}

Status RecountConfirmed(Station& station, const ContactRecord& now, const ContactRecord& old) {
  CountryTallyTable table(*station.countries);
  TotalsFiles files{table, *station.totals};
  return RecountConfirmed(files, station.countries->buffer.bytes, now, old);
}

Status CommitTotalsFiles(Station& station) {
  CountryTallyTable table(*station.countries);
  TotalsFiles files{table, *station.totals};
  return CommitTotalsFiles(files);
}

Status OpenMasterTotalsFile(Station& station) {
  CountryTallyTable table(*station.countries);
  return OpenMasterTotals(station.platform.fs, station.ProgramFile(kMasterTotalsFileName), table,
                          &station.totals);
}

}  // namespace mx
