// A test station with the counters' files in its directory: COUNTRY.PBF of 400 named
// countries, MASTOTL.PBF, and an empty log store; and a key wait that keeps a copy of the
// screen each time a key is waited for, so a test sees what each window showed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/master_totals.h"
#include "snapshot_keys.h"
#include "test_station.h"

namespace mx::testing {


inline platform::Cell CellAt(const platform::CellGrid& g, int col, int row) {
  return g[(row - 1) * platform::kScreenCols + (col - 1)];
}
inline std::string TextAt(const platform::CellGrid& g, int col, int row, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s.push_back(static_cast<char>(CellAt(g, col + i, row).ch));
  return s;
}

class StatsStation : public TestStation {
 public:
  StatsStation() {
    Station& st = *station;
    {
      std::vector<uint8_t> bytes;
      for (int n = 1; n <= 400; ++n) {
        CountryRecord rec;
        rec.SetCountryName("Country " + std::to_string(n));
        rec.SetCqZone(static_cast<uint8_t>(n % 40 + 1));
        bytes.insert(bytes.end(), rec.bytes.begin(), rec.bytes.end());
      }
      EXPECT_TRUE(fs.WriteAllAtomic(dir + "COUNTRY.PBF", bytes).ok());
    }
    std::unique_ptr<platform::File> file;
    EXPECT_TRUE(fs.Open(dir + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
    st.countries = std::make_shared<CountryTables>(std::move(file), AssignTable());
    EXPECT_TRUE(OpenMasterTotalsFile(st).ok());
    st.log = std::make_shared<LogStore>(fs, dir + "MARANTIX");
    EXPECT_TRUE(st.log->Create());
    EXPECT_TRUE(st.log->Open());
    InstallCountingHooks(st);
    st.wait_key = &snapshots;
    st.windows->SetKeyWaiter(&snapshots);
  }

  void AddContact(const ContactRecord& c) {
    ASSERT_TRUE(station->log->AddContact(c, c.Country(), 17, true, true));
  }
  void SetTally(int n, int band, int mode, bool confirmed) {
    CountryRecord rec;
    bool found = false;
    ASSERT_TRUE(station->countries->ReadCountry(n, rec, &found).ok());
    rec.SetWorked(band, mode, 1);
    if (confirmed) rec.SetConfirmed(band, mode, 1);
    ASSERT_TRUE(station->countries->WriteCountry(n, rec).ok());
  }

  SnapshotKeys snapshots{console};
};

}  // namespace mx::testing
