/*
 * Builds the counters' files on disk and then opens them as the station's own: country table,
 * master totals, log store. Once all three are in place the counting hooks are installed, and the
 * station and its windows are given the same snapshot key wait, so screens from both are collected
 * together.
 */
#include "counting_station.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/master_totals.h"
#include "windows/window_stack.h"

namespace mx::testing {

CountingStation::CountingStation(int countries, int (*zone_of)(int)) {
  Station& st = *station;
  std::vector<uint8_t> bytes;
  // Records are laid end to end from country 1, so country n is the n-th record.
  for (int n = 1; n <= countries; ++n) {
    CountryRecord rec;
    rec.SetCountryName("Country " + std::to_string(n));
    rec.SetCqZone(static_cast<uint8_t>(zone_of(n)));
    bytes.insert(bytes.end(), rec.bytes.begin(), rec.bytes.end());
  }
  EXPECT_TRUE(fs.WriteAllAtomic(dir + "COUNTRY.PBF", bytes).ok());
  std::unique_ptr<platform::File> file;
  EXPECT_TRUE(fs.Open(dir + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
  st.countries = std::make_shared<CountryTables>(std::move(file), AssignTable());
  EXPECT_TRUE(OpenMasterTotalsFile(st).ok());
  st.log = std::make_shared<LogStore>(fs, dir + "MARANTIX");
  EXPECT_TRUE(st.log->Create());
  // Accepts a store that Create has already left open, and opens it otherwise.
  EXPECT_TRUE(st.log->IsOpen() || st.log->Open());
  InstallCountingHooks(st);
  st.wait_key = &snapshots;
  st.windows->SetKeyWaiter(&snapshots);
}

void CountingStation::AddContact(const ContactRecord& c) {
  // The last argument asks for the contact to be counted as well as stored.
  ASSERT_TRUE(station->log->AddContact(c, c.Country(), kFieldSave, true, true));
}

}  // namespace mx::testing
