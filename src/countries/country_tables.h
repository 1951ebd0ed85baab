// The country tables of a run: the open COUNTRY.PBF, the country buffer (the single
// in-memory copy of the country read last) and the prefix assignment table with its two
// start-up overrides, plus the in-memory country pick list. One instance lives in the
// Station from start-up to shutdown; it is not copyable (it holds the open files).
//
// The last record: every record of COUNTRY.PBF is a usable country, the last one
// (number CountryCount) included. The table maker writes no sentinel record, so the location
// display shows it, the totals count it and the totals rebuild clears its Tally like any other.
// IsCountryNumber is the one test for "a country of the table" all of them use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "countries/assign_table.h"
#include "countries/country_record.h"
#include "countries/exact_calls.h"

namespace mx::platform {
class File;
class FileSystem;
}  // namespace mx::platform

namespace mx {

struct Station;

class CountryTables {
 public:
  // Takes the open country file (read-write) and the decoded assignment table as read; the
  // start-up overrides are applied here. assign_file may be null (tests); it is only held
  // open until shutdown.
  CountryTables(std::unique_ptr<platform::File> country_file, const AssignTable& assign,
                std::unique_ptr<platform::File> assign_file = nullptr);
  ~CountryTables();
  CountryTables(const CountryTables&) = delete;
  CountryTables& operator=(const CountryTables&) = delete;

  // File size over 294, read from the file each time (0 when its size cannot be read).
  int CountryCount();
  // 1 <= n <= CountryCount.
  bool IsCountryNumber(int n) { return n >= 1 && n <= CountryCount(); }

  // Reads country n into the country buffer (or into rec). *found is false, and the target
  // untouched, when the file cannot be positioned there (n outside 1..CountryCount). A
  // failed read returns its status (the caller ends the run with it).
  Status ReadCountry(int n, bool* found) { return ReadCountry(n, buffer, found); }
  Status ReadCountry(int n, CountryRecord& rec, bool* found);
  // Writes the country buffer (or rec) as record n - 1; n must be 1..CountryCount.
  Status WriteCountry(int n) { return WriteCountry(n, buffer); }
  Status WriteCountry(int n, const CountryRecord& rec);
  // Makes the written records durable.
  Status Sync();

  const AssignTable& assign() const { return assign_; }
  // The exact calls resolution looks up before the prefix table (empty unless set).
  const ExactCalls& exact_calls() const { return exact_calls_; }
  void SetExactCalls(ExactCalls calls) { exact_calls_ = std::move(calls); }

  // The country buffer: whoever reads a country into it last owns its content; the location
  // display relies on it holding the country resolved last.
  CountryRecord buffer;

  // Set by ResolveCall when the call resolved to a country (or a choice was made).
  bool country_found = false;

  // The country pick list: entries of up to 25 characters, the name in characters 1..20 and
  // the country number in 22..24 (see pick_list.h).
  std::vector<std::string> pick_list;

  // Redraws the contact's entry row (inside window 43) for the zone question of a country
  // with several zones; installed by the entry screen, may stay empty.
  std::function<void(Station&)> redraw_entry_row;

 private:
  std::unique_ptr<platform::File> country_file_;
  std::unique_ptr<platform::File> assign_file_;
  AssignTable assign_;
  ExactCalls exact_calls_;
};

// Start-up: opens COUNTRY.PBF (read-write) and ASSIGN.PBF from the program directory, reads
// the assignment table whole, applies the overrides, reads EXACT.PBF when there is one, and
// installs the tables in station.countries. A damaged EXACT.PBF fails with its status (a
// station without the file resolves by prefix alone, as before it had one). A missing file fails
// with kNotFound and the exact line the start-up writes before ending: "Country.pbf is missing" or
// "Assign.pbf is missing" (message()). Any other failure (unreadable, an ASSIGN.PBF shorter than
// its record) returns its status.
Status OpenCountryTables(Station& station);

}  // namespace mx
