/*
 * Builds country records and writes both table files to disk, so that tests load them through
 * OpenCountryTables as the program does.
 */
#include "small_tables.h"

#include <gtest/gtest.h>

#include "countries/country_tables.h"

namespace mx::testing {

CountryRecord Country(const std::string& name, int zone, double lat, double lon, bool choosable) {
  CountryRecord r;
  // Just the name's first two characters: "Japan" gives "Ja".
  r.SetPrefix(name.substr(0, 2));
  r.SetCountryName(name);
  r.SetCqZone(static_cast<uint8_t>(zone));
  r.SetLatitude(lat);
  r.SetLongitude(lon);
  r.SetChoosable(choosable);
  return r;
}

void WriteTables(TestStation& ts, const std::vector<CountryRecord>& countries,
                 const AssignTable& table) {
  // Records follow one another without a header, so a country's number is its position in the
  // list, from 1.
  std::vector<uint8_t> bytes;
  for (const CountryRecord& r : countries)
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  ASSERT_TRUE(ts.fs.WriteAllAtomic(ts.dir + kCountryFileName, bytes).ok());
  auto a = table.Encode();
  ASSERT_TRUE(ts.fs.WriteAllAtomic(ts.dir + kAssignFileName, a).ok());
}

void OpenTables(TestStation& ts, const std::vector<CountryRecord>& countries,
                const AssignTable& table) {
  WriteTables(ts, countries, table);
  Status s = OpenCountryTables(*ts.station);
  ASSERT_TRUE(s.ok()) << s.ToString();
}

}  // namespace mx::testing
