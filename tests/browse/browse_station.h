// The station of the browser and editor tests: a counting station (tests/support/) of a few
// countries, with the helpers these tests share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "counting_station.h"
#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "stats/country_tally_table.h"

namespace mx::testing {

using SpyKeys = SnapshotKeys;

// Column and row count from 1 and the grid is stored row by row from 0. Column 2 of row 8 on an
// 80-column screen starts at cell 7 * 80 + 1 = 561. The caller keeps the stretch inside the grid.
inline std::string GridText(const platform::CellGrid& g, int col, int row, int width) {
  std::string s;
  for (int i = 0; i < width; ++i)
    s.push_back(static_cast<char>(g[(row - 1) * platform::kScreenCols + col - 1 + i].ch));
  return s;
}

// A complete contact from a few arguments. The qsl argument sets only the received flag; the sent
// flag is N unless the test changes it afterwards.
inline ContactRecord MakeContact(const std::string& call, const std::string& date,
                                 const std::string& time, const std::string& name = "JIM",
                                 int country = 1, const std::string& band = "20",
                                 const std::string& mode = "SSB", const std::string& qsl = "N") {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime(time);
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("59");
  c.SetPaddedRstReceived("57");
  c.SetPaddedBand(band);
  c.SetPaddedFreq("14.200");
  c.SetPaddedMode(mode);
  c.SetPaddedPower("100");
  c.SetPaddedName(name);
  c.SetPaddedQth("HARTFORD CT");
  c.SetPaddedRemarks("");
  c.SetPaddedAddress1("1 MAIN ST");
  c.SetPaddedAddress2("NEWINGTON");
  c.SetQslSent("N");
  c.SetQslReceived(qsl);
  c.SetCqZone(5);
  c.SetCountry(static_cast<int16_t>(country));
  return c;
}

class BrowseStation : public CountingStation {
 public:
  static constexpr int kCountries = 10;

  BrowseStation() : CountingStation(kCountries, [](int n) { return n; }) {
    station->config.DateOrder = "M";
    console.set_idle_limit_ms(1000);
  }

  // Every contact in the order of a key.
  std::vector<std::pair<int32_t, ContactRecord>> All(int key = 3) {
    std::vector<std::pair<int32_t, ContactRecord>> out;
    // The empty string and seventeen 0xFF bytes bound the key range from below and above, so no
    // contact is left out by its key. The list stops at 100000 entries.
    EXPECT_TRUE(station->log->ListContacts(key, "", std::string(17, '\xFF'), 100000, &out));
    return out;
  }
  CountryRecord CountryOf(int n) {
    // Meant for numbers the table holds: the found flag is not passed on to the caller.
    CountryRecord rec;
    bool found = false;
    EXPECT_TRUE(station->countries->ReadCountry(n, rec, &found).ok());
    return rec;
  }
  std::vector<uint8_t> FileBytes(const std::string& name) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(fs.ReadAll(dir + name, &out).ok());
    return out;
  }
  std::string Row(int row) { return console.Screen().RowText(row); }
  // The column counts from 1. One too far beyond the row's end makes substr throw.
  std::string Text(int col, int row, int n) { return Row(row).substr(col - 1, n); }

  // Another name for the base class's snapshots, not a second recorder, so either name reaches the
  // same screens.
  SpyKeys& spy = snapshots;
};

}  // namespace mx::testing
