/*
 * Checks the previous-contacts panel of a station holding four contacts by comparing screen cells,
 * the entry record and the returned flags. A lookup lists contacts from row 8 down and may copy
 * the newest match into the entry. The packet display uses the same rows, so the tests also check
 * that lookups, clearing and toggling don't overwrite each other's cells. The edit tests queue
 * their keys beforehand, because the list reads them from the console while it runs.
 */
#include "browse/previous_contacts.h"

#include <gtest/gtest.h>

#include "browse/browse_contacts.h"
#include "browse_station.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "radio/band_mode.h"

namespace mx::testing {
namespace {

// The contacts are chosen to tell the ranges apart: W1ABC appears twice, under countries 3 and 4,
// W1ABCD is a longer call with the same prefix, and K2XY is a second contact of country 4.
// GoogleTest builds a new fixture for each test, so changes don't carry over.
class PreviousContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContactRecord older = MakeContact("W1ABC", "930101", "1200", "OLDNAME", 3);
    older.SetPaddedAddress1("OLD STREET");
    ContactRecord newer = MakeContact("W1ABC", "930215", "0800", "NEWNAME", 4);
    newer.SetPaddedQth("BOSTON MA");
    newer.SetPaddedAddress1("NEW STREET");
    newer.SetPaddedAddress2("SUITE 2");
    newer.SetCqZone(7);
    t_.AddContact(older);
    t_.AddContact(newer);
    t_.AddContact(MakeContact("W1ABCD", "930301", "0900", "OTHER", 5));
    t_.AddContact(MakeContact("K2XY", "930110", "0900", "KAY", 4));
    st().contact.SetPaddedCall("W1ABC");
  }
  Station& st() { return *t_.station; }

  BrowseStation t_;
};

TEST_F(PreviousContactsTest, ListsTheCallNewestFirstAndFillsTheEntryFromTheNewest) {
  PreviousContacts r = ShowPreviousContacts(st(), "W1ABC");
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.filled);
  EXPECT_EQ(t_.Text(2, 8, 8), "02/15/93");
  EXPECT_EQ(t_.Text(2, 9, 8), "01/01/93");
  EXPECT_EQ(t_.Text(16, 10, 11), "W1ABCD     ");  // the prefix range goes on to longer calls
  EXPECT_EQ(t_.Text(2, 11, 8), "        ");
  const ContactRecord& e = st().contact;
  EXPECT_EQ(e.Name(), std::string("NEWNAME").append(13, ' '));
  EXPECT_EQ(e.Qth().substr(0, 9), "BOSTON MA");
  EXPECT_EQ(e.Address1().substr(0, 10), "NEW STREET");
  EXPECT_EQ(e.Address2().substr(0, 7), "SUITE 2");
  EXPECT_EQ(e.Country(), 4);
  EXPECT_EQ(e.CqZone(), 7);
  EXPECT_TRUE(t_.spy.screens.empty());  // shown once, no key taken
  // No highlight in the previous-contacts list.
  EXPECT_EQ(t_.console.Screen().Get(2, 8).attr, 0x1F);
}

// Listing needs only the prefix, but filling needs the whole call to match, so the typed name must
// survive although W1ABC is listed.
TEST_F(PreviousContactsTest, AShorterCallListsLongerOnesWithoutFillingTheEntry) {
  st().contact.SetPaddedCall("W1AB");
  st().contact.SetPaddedName("TYPED");
  PreviousContacts r = ShowPreviousContacts(st(), "W1AB");
  EXPECT_TRUE(r.found);
  EXPECT_FALSE(r.filled);
  EXPECT_EQ(st().contact.Name().substr(0, 5), "TYPED");
  EXPECT_EQ(t_.Text(16, 8, 6), "W1ABC ");
}

TEST_F(PreviousContactsTest, ACallWithASlashPrefixListsNothingAndClearsThePanel) {
  ShowPreviousContacts(st(), "W1ABC");  // something on the panel first
  st().contact.SetPaddedCall("VE3/W1ABC");
  PreviousContacts r = ShowPreviousContacts(st(), "VE3/W1ABC");
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.filled);
  for (int row = 8; row <= 15; ++row) EXPECT_EQ(t_.Text(2, row, 78), std::string(78, ' '));
}

TEST_F(PreviousContactsTest, ByCountryListsThatCountryAndFillsFromTheSameCall) {
  st().contact.SetPaddedCall("K2XY");
  PreviousContacts r = ShowCountryContacts(st(), 4);
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.filled);
  EXPECT_EQ(st().contact.Name().substr(0, 3), "KAY");
  // The rows are joined because their order is left open here, and the blank after W1ABC keeps
  // W1ABCD from matching. The older W1ABC contact is under country 3, so just two rows are filled.
  std::string calls = t_.Text(16, 8, 11) + t_.Text(16, 9, 11) + t_.Text(16, 10, 11);
  EXPECT_NE(calls.find("W1ABC "), std::string::npos);
  EXPECT_NE(calls.find("K2XY "), std::string::npos);
  EXPECT_EQ(t_.Text(16, 10, 11), std::string(11, ' '));  // two contacts of country 4
}

TEST_F(PreviousContactsTest, PacketDisplayKeepsItsRowsWhileTheLookupStillFills) {
  st().config.TncEnabled = 1;
  for (int i = 1; i <= 5; ++i) CompletePacketLine(st(), "LINE " + std::to_string(i));
  platform::ScreenBuffer& screen = t_.console.Screen();
  // Marks rows 7 to 16, frame included, so that the comparison at the end shows whether the
  // covered cells came back.
  screen.Fill(1, 7, 80, 10, {'x', 0x1F});
  platform::CellGrid before = screen.Snapshot();

  TogglePacketDisplay(st(), false);
  EXPECT_TRUE(st().entry.packet_display_on);
  EXPECT_EQ(t_.Text(31, 6, 20), "PACKET DATA DISPLAY ");
  EXPECT_EQ(screen.Get(1, 7), (platform::Cell{0xC9, 0x17}));
  EXPECT_EQ(screen.Get(80, 16), (platform::Cell{0xBC, 0x17}));
  EXPECT_EQ(screen.Get(80, 12), (platform::Cell{0xBA, 0x17}));
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(t_.Text(2, row, 78), std::string(78, ' '));
  // The text sits at the bottom of the inner rows 8 to 15: five lines take rows 11 to 15 and leave
  // 8 to 10 blank.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t_.Text(2, 11 + i, 6), "LINE " + std::to_string(i + 1));
  EXPECT_EQ(screen.Get(2, 11).attr, 0x1E);

  platform::CellGrid packet = screen.Snapshot();
  // With packet data on the panel, the lookup must still report and fill, but neither it nor the
  // clear may change rows 7 to 16.
  PreviousContacts r = ShowPreviousContacts(st(), "W1ABC");
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.filled);
  ClearContactsPanel(st());
  for (int row = 7; row <= 16; ++row)
    EXPECT_EQ(GridText(screen.Snapshot(), 1, row, 80), GridText(packet, 1, row, 80)) << row;

  TogglePacketDisplay(st(), false);
  EXPECT_FALSE(st().entry.packet_display_on);
  platform::CellGrid after = screen.Snapshot();
  for (int i = 80 * 6; i < 80 * 16; ++i) EXPECT_EQ(after[i], before[i]) << i;  // rows 7..16
  EXPECT_EQ(t_.Text(29, 6, 23), "   PREVIOUS CONTACTS   ");
}

TEST_F(PreviousContactsTest, RedrawOnlyDrawsTheScrollBackAgainWithoutSwitching) {
  CompletePacketLine(st(), "FIRST");
  platform::ScreenBuffer& screen = t_.console.Screen();
  screen.Fill(1, 7, 80, 10, {'x', 0x1F});
  platform::CellGrid before = screen.Snapshot();
  TogglePacketDisplay(st(), false);
  screen.Fill(2, 8, 78, 8, {'?', 0x1E});  // as a blanked screen might come back
  // Passing true draws again without switching. Saving the covered cells a second time here would
  // bring back the question marks below instead of the x pattern.
  TogglePacketDisplay(st(), true);
  EXPECT_TRUE(st().entry.packet_display_on);
  EXPECT_EQ(t_.Text(2, 15, 5), "FIRST");
  TogglePacketDisplay(st(), false);
  platform::CellGrid after = screen.Snapshot();
  for (int i = 80 * 6; i < 80 * 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(PreviousContactsTest, EditListHighlightsAndGivesTheRowItsColoursBack) {
  platform::ScreenBuffer& screen = t_.console.Screen();
  screen.Fill(1, 8, 80, 8, {' ', 0x1F});
  t_.console.Press(platform::key::kDown);
  t_.spy.while_waiting = [&] {
    // One recorded screen means that the list is waiting for its second key, so Down has already
    // moved the highlight from row 8 to 9.
    if (t_.spy.screens.size() == 1) {
      EXPECT_EQ(screen.Get(40, 9).attr, 0x4E);  // after Down
    }
  };
  t_.console.Press(platform::key::kEsc);
  EXPECT_TRUE(EditPreviousContacts(st(), 1));
  ASSERT_EQ(t_.spy.screens.size(), 2u);
  EXPECT_EQ(t_.spy.screens[0][7 * 80 + 39].attr, 0x4E);  // row 8 first
  for (int col = 2; col <= 79; ++col) EXPECT_EQ(screen.Get(col, 9).attr, 0x1F) << col;
}

TEST_F(PreviousContactsTest, EditListDeletingTheLastContactOfTheRangeEndsIt) {
  st().contact.SetPaddedCall("K2XY");
  const int band = BandNumber("20"), mode = ModeNumber("SSB");
  int worked_before = t_.CountryOf(4).Worked(band, mode);
  ASSERT_GT(worked_before, 0);
  t_.console.Press(platform::AltKey('D')).Type("Y");
  // K2XY has a single contact, so Alt-D and Y empty the range and the list ends by itself with
  // false; no Esc is queued.
  EXPECT_FALSE(EditPreviousContacts(st(), 1));
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
  for (const auto& [n, c] : t_.All()) EXPECT_NE(c.Call().substr(0, 4), "K2XY");
  EXPECT_EQ(t_.All().size(), 3u);
  EXPECT_EQ(t_.CountryOf(4).Worked(band, mode), worked_before - 1);
}

}  // namespace
}  // namespace mx::testing
