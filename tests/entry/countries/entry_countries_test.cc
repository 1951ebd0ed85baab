// The call-sign field's country steps and the location field's default, over small tables.
#include <gtest/gtest.h>

#include "clock/clock_fields.h"
#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"
#include "small_tables.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "walk_table.h"

namespace mx::testing {
namespace {

namespace key = platform::key;
using platform::AltKey;

class EntryCountriesTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    OpenTables(t_, WalkCountries(), WalkTable());
    ASSERT_TRUE(LoadPickList(st()).ok());
    st().config.CountryPromptAtCall = "N";
    st().config.ErrorBeep = "N";
    OpenLog();
    Init(true);
  }
};

TEST_F(EntryCountriesTest, CallShowsItsCountryAndTheLocationDefaultsToIt) {
  entry().current_field = 3;
  console().Type("kh6xx").Press(key::kEnter);
  Pass();
  EXPECT_EQ(entry().country, 8);
  EXPECT_EQ(Cells(30, 20, 13), "Hawaii       ");
  EXPECT_EQ(contact().CqZone(), 31);
  console().Type("599").Press(key::kEnter).Press(key::kEnter);  // reports
  console().Type("Ann").Press(key::kEnter);                     // name
  console().Press(key::kEnter);                                 // location as offered
  Run();
  EXPECT_EQ(contact().Qth().substr(0, 13), "Hawaii       ");
  EXPECT_EQ(Cells(65, 4, 11), "Hawaii     ");
  EXPECT_EQ(entry().current_field, 15);
}

TEST_F(EntryCountriesTest, UnknownCountryClearsTheLocationAndMarkRows) {
  t_.console.Screen().WriteText(54, 20, "WWWW", 0x1F);
  entry().current_field = 3;
  console().Type("k1abc").Press(key::kEnter);  // a choice of countries, not offered here
  Pass();
  EXPECT_FALSE(st().countries->country_found);
  EXPECT_EQ(Cells(54, 20, 26), std::string(26, ' '));
  EXPECT_EQ(Cells(54, 22, 26), std::string(26, ' '));
}

TEST_F(EntryCountriesTest, ShortCallStaysOnTheCallField) {
  entry().current_field = 3;
  console().Type("k1").Press(key::kEnter);
  Pass();
  EXPECT_EQ(entry().current_field, 3);
  console().Type("w1aw").Press(key::kEnter);
  Pass();
  EXPECT_EQ(entry().current_field, 4);
}

TEST_F(EntryCountriesTest, BlankCallComesBackToTheCallOrTheTime) {
  entry().current_field = 3;
  console().Press(key::kEnter);  // the browser of an empty log closes at once
  Run();
  EXPECT_EQ(entry().current_field, 3);
  Init(false);
  entry().current_field = 3;
  console().Press(key::kEnter);
  Run();
  EXPECT_EQ(entry().current_field, 2);
}

TEST_F(EntryCountriesTest, PickCountryLeftWithEscKeepsNoCountry) {
  entry().current_field = 3;
  console().Press(AltKey('X')).Press(key::kEsc);
  Pass();
  EXPECT_EQ(entry().country, 0);
  EXPECT_EQ(entry().current_field, 4);
  console().Press(AltKey('W'));  // no country: Alt-W shows nothing
  spy_.seen.clear();
  Pass();
  EXPECT_TRUE(spy_.seen.empty());
}

}  // namespace
}  // namespace mx::testing

namespace mx::testing {
namespace {

TEST_F(EntryCountriesTest, AnEarlierContactFillsTheNameAndLocation) {
  contact().SetCall("KH6XX");
  entry().frozen_date = "930214";
  entry().frozen_time = "0800";
  contact().SetTime("0800");
  contact().SetRstSent("59 ");
  contact().SetRstReceived("59 ");
  contact().SetName("Keoni");
  contact().SetQth("Hilo");
  contact().SetCountry(8);
  entry().country = 8;
  entry().current_field = 10;
  console().Press(platform::key::F(10));  // stored; name and location cleared
  Run();
  EXPECT_EQ(contact().Name(), std::string(20, ' '));
  entry().current_field = 3;
  console().Type("kh6xx").Press(platform::key::kEnter);
  Pass();
  EXPECT_TRUE(entry().previous_found);
  EXPECT_TRUE(entry().exact_previous);
  EXPECT_EQ(contact().Name().substr(0, 5), "Keoni");
  EXPECT_EQ(Cells(56, 4, 8), "Keoni   ");
  EXPECT_EQ(Cells(65, 4, 11), "Hilo       ");
  EXPECT_EQ(entry().country, 8);
}

}  // namespace
}  // namespace mx::testing

namespace mx::testing {
namespace {

// Every way the entry screen saves a contact stores the country of its call and counts it
// at once: Enter through the row, F10 after the call field, F10 after a spot put a call in
// the row without the call field, and a station whose earlier contact was a MARS contact.
class SavedCountryTest : public EntryCountriesTest {
 protected:
  void SetUp() override {
    EntryCountriesTest::SetUp();
    ASSERT_TRUE(OpenMasterTotalsFile(st()).ok());
    InstallCountingHooks(st());
    st().config.OfferQslLabel = "N";
    UpdateClockFields(st());  // the date and time the call field freezes
  }
  int Worked(int country) {
    CountryRecord r;
    bool found = false;
    EXPECT_TRUE(st().countries->ReadCountry(country, r, &found).ok() && found);
    return r.Worked(5, 2);  // 20 m SSB, the defaults
  }
  // The contact stored last (the highest record number: they share the frozen time).
  ContactRecord Newest() {
    ContactRecord c;
    int32_t last = st().log->SlotCount() - 1;
    EXPECT_TRUE(last >= 1 && st().log->ReadContact(last, &c));
    return c;
  }
  void CallEntered(const char* call) {
    entry().current_field = 3;
    console().Type(call).Press(key::kEnter);
    Pass();
  }
  void QuickSave() {
    contact().SetPaddedRstReceived("59");
    entry().current_field = 10;
    console().Press(key::F(10));
    Run();
  }
};

TEST_F(SavedCountryTest, EnterThroughTheRowStoresAndCountsTheCallsCountry) {
  CallEntered("kh6xx");
  console().Type("599").Press(key::kEnter).Press(key::kEnter);  // reports
  console().Type("Ann").Press(key::kEnter).Press(key::kEnter);  // name, location
  console().Type("y").Press(key::kEnter).Press(key::kEnter);    // QSL letters
  console().Type("y");                                          // "Add this record?"
  Run();
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Newest().Country(), 8);
  EXPECT_EQ(Worked(8), 1);
}

TEST_F(SavedCountryTest, QuickSaveStoresTheCountryOfTheCallInTheRow) {
  CallEntered("kh6xx");
  QuickSave();
  EXPECT_EQ(Newest().Country(), 8);
  EXPECT_EQ(Newest().CqZone(), 31);
  EXPECT_EQ(Worked(8), 1);
  // A spot put KA1XYZ into the row: the call field never ran, the country and the zone on
  // the row are still KH6XX's.
  contact().SetPaddedCall("KA1XYZ");
  ASSERT_EQ(entry().country, 8);
  QuickSave();
  EXPECT_EQ(Newest().Call(), "KA1XYZ     ");
  EXPECT_EQ(Newest().Country(), 3);
  EXPECT_EQ(Newest().CqZone(), 4) << "the zone of the spot's own country";
  EXPECT_EQ(Worked(3), 1);
  EXPECT_EQ(Worked(8), 1);
  // A choice among unrelated countries nobody made leaves no country, not maritime mobile.
  CallEntered("k1abc");
  ASSERT_EQ(entry().country, kMaritimeCountry);
  QuickSave();
  EXPECT_EQ(Newest().Call(), "K1ABC      ");
  EXPECT_EQ(Newest().Country(), 0);
}

TEST_F(SavedCountryTest, AnEarlierMarsContactKeepsItsMark) {
  contact().SetPaddedCall("KH6XX");
  contact().SetCountry(kMarsCountry);
  entry().country = kMarsCountry;
  entry().country_call = contact().Call();
  st().countries->country_found = true;
  QuickSave();
  CallEntered("kh6xx");  // the earlier contact gives its country
  ASSERT_TRUE(entry().exact_previous);
  QuickSave();
  std::vector<ContactRecord> log = Stored();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Country(), kMarsCountry);
  EXPECT_EQ(log[1].Country(), kMarsCountry);
}

}  // namespace
}  // namespace mx::testing
