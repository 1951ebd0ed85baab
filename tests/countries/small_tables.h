// Hand-made country and assignment tables for the tests: a few countries and the rows that
// show each path of the walk, written into a test station's directory and opened there.
#pragma once

#include <string>
#include <vector>

#include "countries/assign_table.h"
#include "countries/country_record.h"
#include "test_station.h"

namespace mx::testing {

CountryRecord Country(const std::string& name, int zone, double lat, double lon,
                      bool choosable = true);

// Writes COUNTRY.PBF and ASSIGN.PBF into the station's directory.
void WriteTables(TestStation& ts, const std::vector<CountryRecord>& countries,
                 const AssignTable& table);
// WriteTables, then OpenCountryTables; fails the test on error.
void OpenTables(TestStation& ts, const std::vector<CountryRecord>& countries,
                const AssignTable& table);

// Entry helpers.
inline int16_t CountryEntry(int n) {
  return static_cast<int16_t>(kCountryEntryBase + n);
}
inline void Set(AssignTable& t, int row, char c, int16_t v) {
  t.SetEntry(row, CharIndex(c), v);
}

}  // namespace mx::testing
