/*
 * Joins the counting rules, which work on a TallyTable and the master totals, to a station's open
 * country tables. Counting, editing and deleting a contact run through AllOrNothing, which lays a
 * TotalsUndo over the country table and rolls back when the change fails. Committing and opening
 * the master totals use the plain table, without an undo.
 */
#include "stats/country_tally_table.h"

#include <functional>

#include "base/unwind.h"
#include "countries/country_tables.h"
#include "logdb/contact_record.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/master_totals.h"
#include "stats/totals_undo.h"
#include "stats/totals_update.h"

namespace mx {

// Records are copied whole between the two types, so a difference in size has to stop the build.
static_assert(sizeof(CountryRecord{}.bytes) == sizeof(CountryBytes));

int CountryTallyTable::CountryCount() {
  return tables_.CountryCount();
}

Status CountryTallyTable::ReadCountry(int n, CountryBytes& buf, bool* found) {
  CountryRecord rec;
  Status s = tables_.ReadCountry(n, rec, found);
  // buf keeps its earlier contents when the read fails or the record is not found.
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

namespace {

// Runs a change of the counters all or nothing: when it fails, the counters, the master
// totals and the buffer are put back as they were and the failure is returned. When even
// that fails the counters can no longer be trusted and the run ends, naming both causes.
Status AllOrNothing(Station& station, CountryBytes& buffer,
                    const std::function<Status(TotalsFiles&)>& change) {
  CountryTallyTable table(*station.countries);
  TotalsUndo undo(table, *station.totals);
  // The change gets the undo in place of the table, so its country writes pass through the undo on
  // their way to the file.
  TotalsFiles files{undo, *station.totals};
  const CountryBytes buffer_before = buffer;
  Status s = change(files);
  if (s.ok()) return s;
  // The undo is not given the buffer, so the copy taken beforehand restores it. This comes before
  // Undo so that the buffer is right even if the throw follows.
  buffer = buffer_before;
  if (Status u = undo.Undo(); !u.ok())
    throw RunTimeIoError(Status::Error(
        u.code(), s.message() + "; the counters could not be put back either (" + u.message() +
                      "): rebuild the totals once the fault is mended"));
  return s;
}

}  // namespace

Status CountContact(Station& station, const ContactRecord& contact, bool commit) {
  // A reference into the station's country tables, not a copy: the count changes the shared buffer
  // itself, and a failure restores that same one.
  CountryBytes& buffer = station.countries->buffer.bytes;
  return AllOrNothing(station, buffer, [&](TotalsFiles& files) {
    return CountContact(files, buffer, contact, commit);
  });
}

Status AdjustTotalsForEdit(Station& station, const ContactRecord& edited, const ContactRecord& old,
                           CountryRecord& buffer) {
  return AllOrNothing(station, buffer.bytes, [&](TotalsFiles& files) {
    return AdjustTotalsForEdit(files, edited, old, buffer.bytes);
  });
}

Status AdjustTotalsForDelete(Station& station, const ContactRecord& deleted,
                             CountryRecord& buffer) {
  return AllOrNothing(station, buffer.bytes, [&](TotalsFiles& files) {
    return AdjustTotalsForDelete(files, deleted, buffer.bytes);
  });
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
