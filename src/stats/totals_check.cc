/*
 * Prints the stored counters, or recounts the log and reports where the stored ones disagree. Both
 * entry points first load the country records into a CachedTallyTable and stop on a failed load.
 * CheckTotals keeps two such tables, one as loaded and one with its Tallies cleared. It runs the
 * log through CountContact into the cleared one and a fresh MasterTotals, then compares the two
 * sides counter by counter. Comparison starts only after the whole log was read, so an error
 * leaves the difference list empty.
 */
#include "stats/totals_check.h"

#include <algorithm>
#include <span>

#include "stats/cached_tally_table.h"
#include "stats/counters.h"
#include "stats/master_totals.h"
#include "stats/rebuild_totals.h"
#include "stats/totals_log.h"
#include "stats/totals_update.h"

namespace mx {
namespace {

const char* KindName(int kind) {
  return kind == kWorked ? "worked" : "confirmed";
}

std::string CountryLabel(int n, const CountryBytes* rec) {
  std::string s = "country " + std::to_string(n);
  if (rec) s += " (" + CountryNameOf(*rec) + ")";
  return s;
}

// A copy of the table with every Tally cleared, to count the log into.
Status ZeroedCopy(CachedTallyTable* copy) {
  Status s = copy->Load();
  if (!s.ok()) return s;
  // Clearing comes after Load and spares the bytes ahead of kTally, so the copy holds the same
  // country records with their counts at zero.
  for (CountryBytes& rec : copy->records())
    std::fill(rec.begin() + country_layout::kTally, rec.end(), 0);
  return Status::Ok();
}

void Compare(std::vector<TotalsDifference>* out, std::string counter, int files, int log) {
  if (files != log) out->push_back({std::move(counter), files, log});
}

}  // namespace

const char* BandName(int band) {
  // Index 0 is the fallback for a number out of range: BandName(0) and BandName(kBandCount + 1)
  // both give "?".
  static const char* const kNames[] = {"?",  "160", "80",  "40",  "30",  "20",  "17",  "15", "12",
                                       "10", "6",   "144", "220", "432", "12G", "23G", "OSC"};
  return band >= 1 && band <= kBandCount ? kNames[band] : kNames[0];
}

const char* ModeName(int mode) {
  static const char* const kNames[] = {"?", "CW", "SSB", "TTY", "AMT", "FM", "PKT", "SST", "FST"};
  return mode >= 1 && mode <= kModeCount ? kNames[mode] : kNames[0];
}

Status PrintTotals(TallyTable& countries, const MasterTotals& totals, std::ostream& out) {
  CachedTallyTable table(countries);
  Status s = table.Load();
  if (!s.ok()) return s;
  out << "Tally (country, band, mode: worked/confirmed)\n";
  for (int n = 1; n <= table.CountryCount(); ++n) {
    const CountryBytes& rec = table.records()[n - 1];
    for (int b = 1; b <= kBandCount; ++b)
      for (int m = 1; m <= kModeCount; ++m) {
        const int w = TallyCounter(rec, b, m, kWorked), c = TallyCounter(rec, b, m, kConfirmed);
        if (w || c)
          out << CountryLabel(n, &rec) << " " << BandName(b) << " " << ModeName(m) << ": " << w
              << "/" << c << "\n";
      }
  }
  out << "Zone totals (zone, band: worked/confirmed)\n";
  for (int z = 1; z <= kZoneCount; ++z)
    for (int b = 1; b <= kBandCount; ++b) {
      const int w = totals.Zone(z, b, kWorked), c = totals.Zone(z, b, kConfirmed);
      if (w || c) out << "zone " << z << " " << BandName(b) << ": " << w << "/" << c << "\n";
    }
  out << "Country totals (country: worked/confirmed)\n";
  for (int n = 1; n <= kMaxCountries; ++n) {
    const int w = totals.Country(n, kWorked), c = totals.Country(n, kConfirmed);
    // The master totals are read up to kMaxCountries, while the country table may hold fewer
    // records; a number past its end is labelled without a name.
    const CountryBytes* rec = n <= table.CountryCount() ? &table.records()[n - 1] : nullptr;
    if (w || c) out << CountryLabel(n, rec) << ": " << w << "/" << c << "\n";
  }
  return Status::Ok();
}

Status CheckTotals(TallyTable& countries, const MasterTotals& totals, TotalsLog& log,
                   std::vector<TotalsDifference>* differences) {
  differences->clear();
  CachedTallyTable files(countries), counted(countries);
  Status s = files.Load();
  if (!s.ok()) return s;
  if (s = ZeroedCopy(&counted); !s.ok()) return s;
  MasterTotals recount;
  TotalsFiles into{counted, recount};
  CountryBytes buffer{};
  std::vector<ContactRecord> batch(4096);
  const uint32_t slots = log.SlotCount();
  // Slot numbers start at 1 and end below SlotCount(). With 5000, the first pass reads 4096 slots
  // from 1, the second 903 from 4097, and 8193 ends the loop.
  for (uint32_t first = 1; first < slots; first += batch.size()) {
    const size_t n = std::min<size_t>(batch.size(), slots - first);
    if (s = log.ReadContacts(first, std::span(batch).first(n)); !s.ok()) return s;
    for (size_t j = 0; j < n; ++j) {
      ContactRecord& c = batch[j];
      if (c.DeleteMark() != 0) continue;
      bool valid = false;
      if (s = counted.ReadCountry(c.Country(), buffer, &valid); !s.ok()) return s;
      if (!valid) continue;
      // Works on the copy in the batch, and must precede CountContact, which takes the contact's
      // status from its QSL letter.
      RepairQslLetters(c);
      // With commit false, no contact triggers a sync of the two counting targets.
      if (s = CountContact(into, buffer, c, false); !s.ok()) return s;
    }
  }
  for (int n = 1; n <= files.CountryCount(); ++n) {
    const CountryBytes& f = files.records()[n - 1];
    const CountryBytes& l = counted.records()[n - 1];
    for (int b = 1; b <= kBandCount; ++b)
      for (int m = 1; m <= kModeCount; ++m)
        for (int k = kWorked; k <= kConfirmed; ++k)
          Compare(differences,
                  CountryLabel(n, &f) + " " + BandName(b) + " " + ModeName(m) + " " + KindName(k),
                  TallyCounter(f, b, m, k), TallyCounter(l, b, m, k));
  }
  for (int z = 1; z <= kZoneCount; ++z)
    for (int b = 1; b <= kBandCount; ++b)
      for (int k = kWorked; k <= kConfirmed; ++k)
        Compare(differences, "zone " + std::to_string(z) + " " + BandName(b) + " " + KindName(k),
                totals.Zone(z, b, k), recount.Zone(z, b, k));
  // Runs to kMaxCountries, not CountryCount(), so a total stored under a number the country table
  // lacks is compared too.
  for (int n = 1; n <= kMaxCountries; ++n)
    for (int k = kWorked; k <= kConfirmed; ++k)
      Compare(differences,
              "total " +
                  CountryLabel(n, n <= files.CountryCount() ? &files.records()[n - 1] : nullptr) +
                  " " + KindName(k),
              totals.Country(n, k), recount.Country(n, k));
  return Status::Ok();
}

}  // namespace mx
