// Keeping the worked/confirmed counters in step with the log: a contact added is counted
// everywhere (CountContact); an edit or a delete adjusts the counters incrementally and only
// partly (no zone totals on a change of country, no parents or master totals on a delete):
// the totals rebuild brings everything back in line.
//
// Every operation reads the country records it changes into the country buffer it is given
// and writes them back from there, so the buffer holds the last record touched. A failing
// Status is an I/O error on the country file or MASTOTL.PBF; the program ends on it.
#pragma once

#include <string_view>

#include "base/status.h"
#include "logdb/contact_record.h"
#include "stats/tally_table.h"

namespace mx {

class MasterTotals;

// The two files of the counters.
struct TotalsFiles {
  TallyTable& countries;
  MasterTotals& totals;
};

// Makes COUNTRY.PBF and MASTOTL.PBF durable (fdatasync of each).
Status CommitTotalsFiles(TotalsFiles& files);

// Counts a contact in its country's Tally (and its parent's for a state or province entry),
// the zone totals and the per-country totals, then writes the master totals; commits both
// files when commit is set. A contact with country 0, a country beyond the file, or a band,
// mode or QSL status of 0 changes nothing.
Status CountContact(TotalsFiles& files, CountryBytes& buffer, const ContactRecord& contact,
                    bool commit);

// After an edited contact was stored (ContactTotalsDiffer(edited, old) true): moves its count
// from the old values to the new ones.
Status AdjustTotalsForEdit(TotalsFiles& files, const ContactRecord& edited,
                           const ContactRecord& old, CountryBytes& buffer);

// After an import marked a stored contact as QSL received (old is the contact before): counts
// it whole when its old letter was not counted (blank); a worked one (N) gains its confirmed
// counters everywhere CountContact counts it (Tally, parent, zone and country totals).
Status RecountConfirmed(TotalsFiles& files, CountryBytes& buffer, const ContactRecord& now,
                        const ContactRecord& old);

// After a contact was deleted: takes it out of its country's Tally.
Status AdjustTotalsForDelete(TotalsFiles& files, const ContactRecord& deleted,
                             CountryBytes& buffer);

// The band, mode and QSL status a contact is counted by (all three non-zero), or false.
struct ContactCounts {
  int band = 0, mode = 0, status = 0;
};
bool CountsOf(const ContactRecord& contact, ContactCounts* out);

// A text field of the record as stored (length byte clamped to the width), without a copy.
inline std::string_view FieldView(const ContactRecord& c, size_t off, size_t width) {
  size_t len = c.bytes[off] < width ? c.bytes[off] : width;
  return std::string_view(reinterpret_cast<const char*>(c.bytes.data() + off + 1), len);
}

}  // namespace mx
