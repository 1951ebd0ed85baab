// The call-sign field's country steps and the location field's default, over small tables.
#include <gtest/gtest.h>

#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"
#include "small_tables.h"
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
