// The entry screen's call field reaching the browser: the lookup after a call is entered and
// the full-screen browser when the call is left empty.
#include <gtest/gtest.h>

#include "browse_station.h"
#include "entry/entry_screen.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

class EntryLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContactRecord older = MakeContact("W1ABC", "930101", "1200", "OLDNAME", 3);
    ContactRecord newer = MakeContact("W1ABC", "930210", "0800", "NEWNAME", 4);
    newer.SetPaddedQth("BOSTON MA");
    t_.AddContact(older);
    t_.AddContact(newer);
    st().config.RadioEnabled = 0;
    InitEntryState(st());
    st().entry.current_field = 3;
  }
  Station& st() { return *t_.station; }

  BrowseStation t_;
};

TEST_F(EntryLookupTest, EnteringAKnownCallListsItAndTakesOverTheNewestContact) {
  t_.console.Type("w1abc").Press(key::kEnter);
  RunFieldHandler(st(), 3);
  EXPECT_TRUE(st().entry.previous_found);
  EXPECT_TRUE(st().entry.exact_previous);
  EXPECT_EQ(st().entry.country, 4);
  EXPECT_EQ(st().contact.Name().substr(0, 7), "NEWNAME");
  EXPECT_EQ(t_.Text(2, 8, 8), "02/10/93");
  EXPECT_EQ(t_.Text(2, 9, 8), "01/01/93");
  EXPECT_EQ(t_.Text(56, 4, 8), "NEWNAME ");  // shown on the entry row
  EXPECT_EQ(t_.Text(65, 4, 9), "BOSTON MA");
}

TEST_F(EntryLookupTest, AnEmptyCallOpensTheFullScreenBrowser) {
  t_.console.Press(key::kEnter).Press(key::kEsc);
  RunFieldHandler(st(), 3);
  ASSERT_EQ(t_.spy.screens.size(), 1u);
  EXPECT_NE(GridText(t_.spy.screens[0], 1, 1, 80).find(" Database Browser "), std::string::npos);
  EXPECT_EQ(GridText(t_.spy.screens[0], 16, 2, 5), "W1ABC");
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace mx::testing
