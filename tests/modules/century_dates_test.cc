// Stored dates of five decades side by side through every reader of their two-digit year: the
// date check, the day arithmetic, the order of keys 1 and 3, and the ADIF and dBase exports
// and the ADIF import. The year is read through the century window (69..99 are 1969..1999,
// 00..68 are 2000..2068).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "clock/dates.h"
#include "logdb/contact_record.h"
#include "modules/adif_reader.h"
#include "modules/contact_adif.h"
#include "modules/dbase.h"

namespace mx {
namespace {

struct StoredDate {
  const char* stored;
  const char* full;  // YYYYMMDD, empty when the date is not valid
};
constexpr StoredDate kDates[] = {
    {"690101", "19690101"},  // the window's first year
    {"991231", "19991231"}, {"000101", "20000101"},
    {"000229", "20000229"},                          // 2000 was a leap year (1900 was not)
    {"261220", "20261220"}, {"680101", "20680101"},  // the window's last year
    {"990229", ""},         {"010229", ""},
};

ContactRecord Contact(const char* date, const char* time = "1200") {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime(time);
  c.SetPaddedCall("JA1XYZ");
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("599");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.074");
  c.SetPaddedMode("FST");
  c.SetPaddedPower("100");
  c.SetPaddedQslSent("N");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(25);
  c.SetCountry(120);
  return c;
}

TEST(CenturyWindow, DateCheckAndExportsReadTheFullYear) {
  for (const StoredDate& d : kDates) {
    SCOPED_TRACE(d.stored);
    bool valid = *d.full != '\0';
    EXPECT_EQ(IsValidStoredDate(d.stored), valid);
    if (!valid) continue;
    EXPECT_NE(AdifRecordText(Contact(d.stored)).find(std::string("<QSO_DATE:8>") + d.full),
              std::string::npos);
    std::vector<uint8_t> dbf = DbaseFileBytes({Contact(d.stored)}, 2026, 12, 20);
    // The first record starts after the header and its deletion flag; DATE is its first field.
    size_t header = 32 + 32 * DbaseFields().size() + 1;
    EXPECT_EQ(std::string(dbf.begin() + header + 1, dbf.begin() + header + 9), d.full);
  }
}

TEST(CenturyWindow, KeysOrderByTheFullYearNewestFirst) {
  std::vector<std::string> by_full, key1, key3;
  for (const StoredDate& d : kDates) {
    if (*d.full == '\0') continue;
    by_full.push_back(d.full);
    key1.push_back(BuildKey(Contact(d.stored), 1) + d.full);
    key3.push_back(BuildKey(Contact(d.stored), 3) + d.full);
  }
  std::sort(by_full.rbegin(), by_full.rend());  // newest first
  std::sort(key1.begin(), key1.end());
  std::sort(key3.begin(), key3.end());
  for (size_t i = 0; i < by_full.size(); ++i) {
    EXPECT_EQ(key1[i].substr(17), by_full[i]) << "key 1, place " << i;
    EXPECT_EQ(key3[i].substr(10), by_full[i]) << "key 3, place " << i;
  }
  // On one day the time still decides, and an undated contact comes after every dated one.
  EXPECT_LT(BuildKey(Contact("000101", "2359"), 3), BuildKey(Contact("000101", "0001"), 3));
  ContactRecord undated = Contact("");
  undated.SetDate("");
  EXPECT_LT(BuildKey(Contact("690101"), 3), BuildKey(undated, 3));
  EXPECT_LT(BuildKey(Contact("690101"), 1), BuildKey(undated, 1));
}

TEST(CenturyWindow, DayArithmeticCrossesIntoTheNewCentury) {
  struct {
    const char* from;
    int days;
    const char* to;
  } cases[] = {{"991231", 1, "000101"},
               {"000228", 1, "000229"},
               {"000229", 1, "000301"},
               {"000101", -1, "991231"},
               {"680101", -1, "671231"}};
  for (const auto& c : cases) {
    DayTime t;
    ASSERT_TRUE(ReadStoredDateTime(c.from, "1200", &t)) << c.from;
    EXPECT_EQ(StoredDateOf(AddSeconds(t, c.days * 86400).day), c.to) << c.from;
  }
}

TEST(CenturyWindow, ImportTakesTheWindowsYearsAndRefusesOthers) {
  struct {
    const char* qso_date;
    const char* stored;  // empty: refused
    const char* reason;
  } cases[] = {{"20000229", "000229", ""},
               {"19690101", "690101", ""},
               {"20681231", "681231", ""},
               {"20261220", "261220", ""},
               {"19680101", "", "outside the years 1969 to 2068"},
               {"20690101", "", "outside the years 1969 to 2068"},
               {"19000229", "", "outside the years 1969 to 2068"},
               {"19990229", "", "is not a date"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qso_date);
    AdifFile f;
    std::string text =
        "<CALL:6>JA1XYZ<QSO_DATE:8>" + std::string(c.qso_date) +
        "<TIME_ON:4>1200<BAND:3>20m<FREQ:6>14.074<MODE:2>CW<RST_RCVD:3>599<TX_PWR:3>100<EOR>";
    ASSERT_TRUE(ParseAdif(text, &f).ok());
    AdifContact got;
    std::string why;
    bool ok = ContactFromAdif(f.records[0], {}, &got, &why);
    if (*c.stored == '\0') {
      EXPECT_FALSE(ok);
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    } else {
      ASSERT_TRUE(ok) << why;
      EXPECT_EQ(got.contact.Date(), c.stored);
    }
  }
}

}  // namespace
}  // namespace mx
