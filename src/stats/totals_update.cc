#include "stats/totals_update.h"

#include "stats/counters.h"
#include "stats/master_totals.h"

namespace mx {
namespace {

// Changes a worked/confirmed pair by one contact of the given status: status 1 the worked
// counter, status 2 the confirmed and the worked counter.
void Change(uint8_t& worked, uint8_t& confirmed, int status, int direction) {
  auto one = direction > 0 ? IncrementCounter : DecrementCounter;
  if (status == 2) one(confirmed);
  one(worked);
}

void ChangeTally(CountryBytes& rec, const ContactCounts& c, int direction) {
  Change(TallyCounter(rec, c.band, c.mode, kWorked), TallyCounter(rec, c.band, c.mode, kConfirmed),
         c.status, direction);
}

void ChangeCountryTotal(MasterTotals& t, int country, int status, int direction) {
  Change(t.Country(country, kWorked), t.Country(country, kConfirmed), status, direction);
}

void ChangeZoneTotal(MasterTotals& t, int zone, int band, int status, int direction) {
  if (zone < 1 || zone > kZoneCount) return;
  Change(t.Zone(zone, band, kWorked), t.Zone(zone, band, kConfirmed), status, direction);
}

// What counting a contact does to one worked/confirmed pair of counters: a callable taking
// (uint8_t& worked, uint8_t& confirmed). A template, as the rebuilds count every contact.
auto ByStatus(int status, int direction) {
  return [status, direction](uint8_t& w, uint8_t& c) { Change(w, c, status, direction); };
}

// Reads country n, changes the Tally pair of the contact's band and mode and writes it back;
// nothing when the record cannot be read.
template <typename PairChange>
Status ChangeCountry(TotalsFiles& f, CountryBytes& buffer, int n, const ContactCounts& c,
                     const PairChange& change, bool* found) {
  auto apply = [&](CountryBytes& rec) {
    change(TallyCounter(rec, c.band, c.mode, kWorked),
           TallyCounter(rec, c.band, c.mode, kConfirmed));
  };
  if (CountryBytes* rec = f.countries.Resident(n)) {
    *found = true;
    apply(*rec);
    buffer = *rec;  // the buffer ends holding the record, as after a write from it
    return Status::Ok();
  }
  Status s = f.countries.ReadCountry(n, buffer, found);
  if (!s.ok() || !*found) return s;
  apply(buffer);
  return f.countries.WriteCountry(n, buffer);
}

// Applies change to every pair a contact is counted in: its country's Tally (and its parent's
// for a state or province entry), its zone's totals and its country's (and parent's) totals.
// A country the file does not hold changes nothing (*found false).
template <typename PairChange>
Status ChangeEverywhere(TotalsFiles& f, CountryBytes& buffer, const ContactRecord& contact,
                        const ContactCounts& c, const PairChange& change, bool* found) {
  const int n = contact.Country();
  Status s = ChangeCountry(f, buffer, n, c, change, found);
  if (!s.ok() || !*found) return s;
  const int parent = ParentCountry(n);
  if (parent != 0) {
    bool parent_found = false;
    if (s = ChangeCountry(f, buffer, parent, c, change, &parent_found); !s.ok()) return s;
  }
  const int zone = contact.CqZone();
  if (zone >= 1 && zone <= kZoneCount)
    change(f.totals.Zone(zone, c.band, kWorked), f.totals.Zone(zone, c.band, kConfirmed));
  if (n <= kMaxCountries) {
    change(f.totals.Country(n, kWorked), f.totals.Country(n, kConfirmed));
    if (parent != 0)
      change(f.totals.Country(parent, kWorked), f.totals.Country(parent, kConfirmed));
  }
  return f.totals.Write();
}

bool InCountryTotals(TotalsFiles& f, int n) {
  return n >= 1 && n <= f.countries.CountryCount() && n <= kMaxCountries;
}

}  // namespace

bool CountsOf(const ContactRecord& contact, ContactCounts* out) {
  namespace L = contact_layout;
  out->status = QslStatus(FieldView(contact, L::kQslReceived, 1));
  out->mode = ModeNumber(FieldView(contact, L::kMode, 3));
  out->band = BandNumber(FieldView(contact, L::kBand, 3));
  return out->status != 0 && out->mode != 0 && out->band != 0;
}

Status CommitTotalsFiles(TotalsFiles& files) {
  Status s = files.countries.Sync();
  if (!s.ok()) return s;
  return files.totals.Sync();
}

Status CountContact(TotalsFiles& f, CountryBytes& buffer, const ContactRecord& contact,
                    bool commit) {
  ContactCounts c;
  if (contact.Country() == 0 || !CountsOf(contact, &c)) return Status::Ok();
  bool found = false;
  Status s = ChangeEverywhere(f, buffer, contact, c, ByStatus(c.status, +1), &found);
  if (!s.ok() || !found) return s;
  return commit ? CommitTotalsFiles(f) : Status::Ok();
}

namespace {

// One side of an edit that changed the country: the contact is counted in (direction +1) or
// out of (-1) its country's Tally and per-country totals, and its zone's totals when the edit
// changed the zone too (a call resolved again takes its new country's zone); parents stay.
Status MoveCountry(TotalsFiles& f, CountryBytes& buffer, const ContactRecord& contact,
                   int direction, bool with_zone) {
  const int n = contact.Country();
  bool found = false;
  Status s = f.countries.ReadCountry(n, buffer, &found);
  if (!s.ok() || !found) return s;  // a country that is not in the file has nothing to adjust
  ContactCounts c;
  if (CountsOf(contact, &c)) {
    ChangeTally(buffer, c, direction);
    if (with_zone) ChangeZoneTotal(f.totals, contact.CqZone(), c.band, c.status, direction);
    if (InCountryTotals(f, n)) ChangeCountryTotal(f.totals, n, c.status, direction);
    if (with_zone || InCountryTotals(f, n))
      if (s = f.totals.Write(); !s.ok()) return s;
  }
  return f.countries.WriteCountry(n, buffer);
}

// The same country before and after the edit.
Status AdjustSameCountry(TotalsFiles& f, const ContactRecord& edited, const ContactRecord& old,
                         CountryBytes& buffer) {
  const int n = edited.Country();
  bool found = false;
  Status s = f.countries.ReadCountry(n, buffer, &found);
  if (!s.ok() || !found) return s;
  ContactCounts nc, oc;
  const bool new_counts = CountsOf(edited, &nc);
  const bool old_counts = CountsOf(old, &oc);
  const bool zone_differs = edited.CqZone() != old.CqZone();
  if (edited.Band() != old.Band() || edited.Mode() != old.Mode() || zone_differs) {
    if (new_counts) ChangeTally(buffer, nc, +1);
    if (old_counts) ChangeTally(buffer, oc, -1);
    if (zone_differs) {
      if (new_counts) ChangeZoneTotal(f.totals, edited.CqZone(), nc.band, nc.status, +1);
      if (old_counts) ChangeZoneTotal(f.totals, old.CqZone(), oc.band, oc.status, -1);
      if (s = f.totals.Write(); !s.ok()) return s;
    }
  } else {
    const int band = BandNumber(edited.Band());
    const int mode = ModeNumber(edited.Mode());
    const int was = QslStatus(old.QslReceived());
    const int is = QslStatus(edited.QslReceived());
    if (band != 0 && mode != 0) {
      uint8_t& confirmed = TallyCounter(buffer, band, mode, kConfirmed);
      if (was == 1 && is == 2) IncrementCounter(confirmed);
      if (was == 2 && is == 1) DecrementCounter(confirmed);
    }
  }
  if (s = f.countries.WriteCountry(n, buffer); !s.ok()) return s;
  return CommitTotalsFiles(f);
}

}  // namespace

Status RecountConfirmed(TotalsFiles& files, CountryBytes& buffer, const ContactRecord& now,
                        const ContactRecord& old) {
  const int was = QslStatus(old.QslReceived());
  if (was == 0) return CountContact(files, buffer, now, false);
  ContactCounts c;
  // A worked contact now confirmed: its confirmed counters move wherever its worked ones
  // were counted, the master totals of the award reports included.
  bool found = false;
  if (was == 1 && old.Country() != 0 && CountsOf(now, &c) && c.status == 2)
    return ChangeEverywhere(
        files, buffer, now, c, [](uint8_t&, uint8_t& confirmed) { IncrementCounter(confirmed); },
        &found);
  return AdjustTotalsForEdit(files, now, old, buffer);
}

Status AdjustTotalsForEdit(TotalsFiles& f, const ContactRecord& edited, const ContactRecord& old,
                           CountryBytes& buffer) {
  if (edited.Country() == old.Country()) return AdjustSameCountry(f, edited, old, buffer);
  const bool zone_differs = edited.CqZone() != old.CqZone();
  Status s = MoveCountry(f, buffer, edited, +1, zone_differs);
  if (!s.ok()) return s;
  if (s = CommitTotalsFiles(f); !s.ok()) return s;
  if (s = MoveCountry(f, buffer, old, -1, zone_differs); !s.ok()) return s;
  return CommitTotalsFiles(f);
}

Status AdjustTotalsForDelete(TotalsFiles& f, const ContactRecord& deleted, CountryBytes& buffer) {
  ContactCounts c;
  if (!CountsOf(deleted, &c)) return Status::Ok();
  bool found = false;
  Status s = ChangeCountry(f, buffer, deleted.Country(), c, ByStatus(c.status, -1), &found);
  if (!s.ok() || !found) return s;
  return CommitTotalsFiles(f);
}

}  // namespace mx
