/*
 * Drives the full-screen browser with scripted keys and checks the screens it showed on the way.
 * The station's spy keeps a copy of the screen for each key waited for, so screens[0] is the first
 * window and screens[k] is what stood there after k keys. Every script therefore has to end in a
 * key that leaves the browser, unless the log is empty. Changes to the log and the counters are
 * checked afterwards through the store and the file bytes.
 */
#include <gtest/gtest.h>

#include <map>

#include "browse/browse_contacts.h"
#include "browse/previous_contacts.h"
#include "browse_station.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "radio/band_mode.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

class FullScreenTest : public ::testing::Test {
 protected:
  // n contacts W100, W101, ... on consecutive days; key 3 lists the newest first.
  void AddDays(int n) {
    for (int i = 0; i < n; ++i) {
      // Months of 28 days keep each date valid. Contact 29 gets month 1 + 29 / 28 = 2 and day 1 +
      // 29 % 28 = 2, so W129 is dated 930202. More than 336 contacts would run past December.
      std::string date = "93" + Two(1 + i / 28) + Two(1 + i % 28);
      t_.AddContact(MakeContact("W" + std::to_string(100 + i), date, "1200", "NAME", 1 + i % 10));
    }
  }
  static std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
  Station& st() { return *t_.station; }
  BrowseResult Browse() {
    BrowseParams p;
    p.key = 3;
    p.full_screen = true;
    return BrowseContacts(st(), p);
  }
  // The call shown on a window row (1..20) of a screen copy; blank when none.
  static std::string CallOn(const platform::CellGrid& g, int row) {
    // Window row 1 is screen row 2, below the title. The call field is 11 wide from column 16 and
    // is cut at its first space, so a blank row gives an empty string.
    std::string s = GridText(g, 16, row + 1, 11);
    return s.substr(0, s.find(' '));
  }
  // The calls of window rows 1..20 in order, without blank rows.
  static std::vector<std::string> Calls(const platform::CellGrid& g) {
    std::vector<std::string> out;
    // Leaving out blank rows makes the size of the result the number of contacts shown.
    for (int row = 1; row <= 20; ++row)
      if (!CallOn(g, row).empty()) out.push_back(CallOn(g, row));
    return out;
  }
  static int HighlightRow(const platform::CellGrid& g) {
    // Cell row * 80 + 5 is column 6 of screen row row + 1, inside the date. A result of 0 means
    // that no row is highlighted.
    for (int row = 1; row <= 20; ++row)
      if (g[row * 80 + 5].attr == 0x4E) return row;
    return 0;
  }
  // W-number of contact k in the store's key-3 order.
  std::string Nth(int k) { return t_.All(3)[static_cast<size_t>(k)].second.Call().substr(0, 4); }

  BrowseStation t_;
};

TEST_F(FullScreenTest, FirstWindowKeySummaryAndTheScreenPutBack) {
  AddDays(30);
  // Kept to show at the end that the browser puts back all it covered, characters and colours
  // alike.
  platform::CellGrid before = t_.console.Screen().Snapshot();
  t_.console.Press(key::kEsc);
  EXPECT_TRUE(Browse().ok);
  ASSERT_EQ(t_.spy.screens.size(), 1u);
  const platform::CellGrid& g = t_.spy.screens[0];
  EXPECT_EQ(GridText(g, 32, 1, 18), " Database Browser ");
  EXPECT_EQ(g[31].attr, 0x1E);
  std::vector<std::string> calls = Calls(g);
  ASSERT_EQ(calls.size(), 20u);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(calls[static_cast<size_t>(k)], Nth(k));
  EXPECT_EQ(CallOn(g, 1), "W129");  // the newest first
  EXPECT_EQ(GridText(g, 2, 2, 8), "02/02/93");
  EXPECT_EQ(HighlightRow(g), 1);
  EXPECT_EQ(g[2 * 80 + 5].attr, 0x1F);
  // Index 21 * 80 begins screen row 22, the rule between list and key summary. In the PC character
  // set 0xC3 and 0xB4 are the tees that join it to the frame, and 0xC4 is the line.
  EXPECT_EQ(g[21 * 80 + 0].ch, 0xC3);
  EXPECT_EQ(g[21 * 80 + 40], (platform::Cell{0xC4, 0x17}));
  EXPECT_EQ(g[21 * 80 + 79].ch, 0xB4);
  EXPECT_EQ(GridText(g, 2, 23, 6), "PageDn");
  EXPECT_EQ(g[22 * 80 + 1].attr, 0x1B);
  EXPECT_EQ(GridText(g, 9, 23, 12), "- next group");
  EXPECT_EQ(g[22 * 80 + 8].attr, 0x1E);
  EXPECT_EQ(GridText(g, 24, 24, 4), "Home");
  EXPECT_EQ(GridText(g, 52, 24, 6), "- EXIT");
  EXPECT_EQ(g[23 * 80 + 67].ch, 0x19);
  EXPECT_EQ(t_.console.Screen().Snapshot(), before);
}

TEST_F(FullScreenTest, PagesAndEndsNeverLeaveTheRange) {
  AddDays(45);
  // With 45 contacts the last index is 44. The first PgDn starts the window at 20. The second
  // would start it at 40 but stops at 25, so that 25 to 44 still fill twenty rows. The third can
  // only move the highlight to the last row.
  t_.console.Press(key::kPgDn)
      .Press(key::kPgDn)
      .Press(key::kPgDn)
      .Press(key::kHome)
      .Press(key::kPgUp)
      .Press(key::kEnd)
      .Press(platform::CtrlKey('Q'))
      .Press(platform::CtrlKey('R'))
      .Press(key::kEsc);
  Browse();
  const auto& s = t_.spy.screens;
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(CallOn(s[1], 1), Nth(20));  // next window
  EXPECT_EQ(CallOn(s[2], 1), Nth(25));  // the last window is kept full
  EXPECT_EQ(CallOn(s[2], 20), Nth(44));
  EXPECT_EQ(HighlightRow(s[3]), 20);     // PgDn at the end: the last contact
  EXPECT_EQ(CallOn(s[4], 1), Nth(0));    // Home
  EXPECT_EQ(HighlightRow(s[5]), 1);      // PgUp at the start
  EXPECT_EQ(CallOn(s[6], 20), Nth(44));  // End
  EXPECT_EQ(HighlightRow(s[6]), 20);
  // Screen 7 was taken between the two keys of the pair, so the effect of Ctrl+Q Ctrl+R is on
  // screen 8.
  EXPECT_EQ(CallOn(s[8], 1), Nth(0));  // Ctrl+Q Ctrl+R
  EXPECT_EQ(HighlightRow(s[8]), 1);
}

TEST_F(FullScreenTest, LineMovesScrollByHalfAWindowAtTheEdges) {
  AddDays(45);
  // Nineteen presses reach row 20. The twentieth moves to contact 20 and scrolls by ten, so the
  // window starts at contact 10 and the highlight lands on row 11.
  for (int i = 0; i < 20; ++i) t_.console.Press(key::kDown);
  t_.console.Press(platform::CtrlKey('E'));  // Up
  // From row 10, nine presses reach row 1, which is contact 10. The tenth goes to contact 9: the
  // window moves back by ten to contact 0 and the highlight stands on row 10.
  for (int i = 0; i < 10; ++i) t_.console.Press(key::kUp);
  t_.console.Press(key::kEsc);
  Browse();
  const auto& s = t_.spy.screens;
  ASSERT_EQ(s.size(), 32u);
  EXPECT_EQ(HighlightRow(s[19]), 20);
  EXPECT_EQ(CallOn(s[20], 1), Nth(10));  // scrolled on by ten
  EXPECT_EQ(HighlightRow(s[20]), 11);
  EXPECT_EQ(CallOn(s[20], 11), Nth(20));
  EXPECT_EQ(HighlightRow(s[21]), 10);  // Ctrl+E
  EXPECT_EQ(HighlightRow(s[30]), 1);
  EXPECT_EQ(CallOn(s[31], 1), Nth(0));  // back by half a window, at most to the first
  EXPECT_EQ(HighlightRow(s[31]), 10);
  EXPECT_EQ(CallOn(s[31], 10), Nth(9));
}

TEST_F(FullScreenTest, HorizontalScrollStopsAtTheStartOfTheText) {
  AddDays(3);
  // Three steps right drop three characters, so "01/03/93" starts as "03/93". Of the five steps
  // left, three bring the text back and two must do nothing.
  t_.console.Press(key::kRight).Press(key::kRight).Press(platform::CtrlKey('D'));
  for (int i = 0; i < 5; ++i) t_.console.Press(key::kLeft);
  t_.console.Press(key::kEsc);
  Browse();
  const auto& s = t_.spy.screens;
  EXPECT_EQ(GridText(s[3], 2, 2, 5), "03/93");
  EXPECT_EQ(GridText(s[4], 2, 2, 6), "/03/93");
  EXPECT_EQ(GridText(s[8], 2, 2, 8), "01/03/93");
}

TEST_F(FullScreenTest, WordStarKeysMoveAsTheCursorKeysTheyStandFor) {
  AddDays(45);
  using platform::CtrlKey;
  using Keys = std::vector<platform::KeyWord>;
  struct SameMove {
    const char* name;
    Keys wordstar;
    platform::KeyWord cursor;
  };
  const SameMove kSameMoves[] = {
      {"Ctrl+E", {CtrlKey('E')}, key::kUp},
      {"Ctrl+W", {CtrlKey('W')}, key::kUp},
      {"Ctrl+X", {CtrlKey('X')}, key::kDown},
      {"Ctrl+Z", {CtrlKey('Z')}, key::kDown},
      {"Ctrl+R", {CtrlKey('R')}, key::kPgUp},
      {"Ctrl+C", {CtrlKey('C')}, key::kPgDn},
      {"Ctrl+S", {CtrlKey('S')}, key::kLeft},
      {"Ctrl+D", {CtrlKey('D')}, key::kRight},
      {"Ctrl+Q Ctrl+R", {CtrlKey('Q'), CtrlKey('R')}, key::kHome},
      {"Ctrl+Q Ctrl+C", {CtrlKey('Q'), CtrlKey('C')}, key::kEnd},
  };
  // The screens of a browse that first goes into the middle of the list and of the line, where
  // every move has somewhere to go, then takes the keys.
  auto screens_after = [&](const Keys& keys) {
    // Without this the copies of the previous browse would stay in front of the new ones.
    t_.spy.screens.clear();
    // Leads to the window of contacts 20 to 39, with contact 21 highlighted and the text shifted
    // by one. From the top left corner, Up, PgUp, Home and Left would have nothing to show.
    t_.console.Press(key::kPgDn).Press(key::kDown).Press(key::kRight);
    for (platform::KeyWord k : keys) t_.console.Press(k);
    t_.console.Press(key::kEsc);
    Browse();
    return t_.spy.screens;
  };
  for (const SameMove& m : kSameMoves) {
    SCOPED_TRACE(m.name);
    std::vector<platform::CellGrid> by_cursor = screens_after({m.cursor});
    std::vector<platform::CellGrid> by_wordstar = screens_after(m.wordstar);
    // Needed for the look at the last screen but one, which is the state before the move.
    ASSERT_GE(by_cursor.size(), 2u);
    EXPECT_NE(by_cursor.back(), by_cursor[by_cursor.size() - 2]);  // the move shows
    // Only the last screens are compared, because a two-key command leaves one copy more than a
    // single cursor key.
    EXPECT_EQ(by_wordstar.back(), by_cursor.back());
  }
}

TEST_F(FullScreenTest, KeyTwoListsOnlyTableCountriesGroupedByNumber) {
  AddDays(12);  // countries 1..10, two of them twice
  // The table has ten countries, so 0, 999 and 11 all lie outside it. Their calls begin with W9,
  // which none of the twelve others do, and the last check relies on that.
  t_.AddContact(MakeContact("W900", "930601", "1200", "NONE", 0));
  t_.AddContact(MakeContact("W901", "930602", "1200", "MM", 999));
  t_.AddContact(MakeContact("W902", "930603", "1200", "FAR", 11));
  t_.console.Press(platform::AltKey('K'))
      .Type("5")
      .Press(key::kEnter)
      .Type("2")
      .Press(key::kEnter)
      .Press(key::kEsc);
  Browse();
  const auto& s = t_.spy.screens;
  ASSERT_EQ(s.size(), 6u);
  EXPECT_NE(GridText(s[1], 28, 10, 26).find(" KEY SELECT "), std::string::npos);
  EXPECT_EQ(GridText(s[1], 30, 11, 23), "Key 1 : Callsign + Date");
  EXPECT_EQ(GridText(s[1], 30, 15, 10), "Select Key");
  EXPECT_EQ(t_.console.bells(), 1);  // 5 is no key
  // The screen shows no country number, so the order is checked through a map from call to
  // country. Neighbours may be equal, since countries 1 and 2 have two contacts each.
  std::map<std::string, int> country;
  for (const auto& [n, c] : t_.All()) country[c.Call().substr(0, 4)] = c.Country();
  std::vector<std::string> calls = Calls(s[5]);
  ASSERT_EQ(calls.size(), 12u);
  for (size_t i = 1; i < calls.size(); ++i)
    EXPECT_LE(country[calls[i - 1]], country[calls[i]]) << calls[i];
  for (const std::string& c : calls) EXPECT_NE(c.substr(0, 2), "W9");
}

TEST_F(FullScreenTest, DeleteAnsweredNoChangesNothing) {
  AddDays(5);
  std::vector<uint8_t> countries = t_.FileBytes("COUNTRY.PBF");
  std::vector<uint8_t> totals = t_.FileBytes("MASTOTL.PBF");
  t_.console.Press(platform::AltKey('D')).Type("N").Press(key::kEsc);
  EXPECT_TRUE(Browse().ok);
  // Screen 1 is the one up while the answer is awaited.
  EXPECT_NE(GridText(t_.spy.screens[1], 31, 11, 30).find("Delete the highlighted record?"),
            std::string::npos);
  EXPECT_EQ(t_.All().size(), 5u);
  EXPECT_EQ(t_.FileBytes("COUNTRY.PBF"), countries);
  EXPECT_EQ(t_.FileBytes("MASTOTL.PBF"), totals);
}

TEST_F(FullScreenTest, DeleteAnsweredYesRemovesTheContactAndItsCount) {
  AddDays(5);
  // Read before browsing, since Nth looks into the log anew and would name another contact after
  // the delete. Of W104 to W100, position 1 is W103, which one Down highlights. Its country is 1 +
  // 3 % 10 = 4.
  std::string victim = Nth(1);
  int country = t_.All(3)[1].second.Country();
  int band = BandNumber("20"), mode = ModeNumber("SSB");
  int worked = t_.CountryOf(country).Worked(band, mode);
  t_.console.Press(key::kDown).Press(platform::AltKey('D')).Type("y").Press(key::kEsc);
  EXPECT_TRUE(Browse().ok);
  // The keys are Down, Alt+D, y and Esc, so screen 3 is the list after the delete.
  std::vector<std::string> calls = Calls(t_.spy.screens[3]);
  ASSERT_EQ(calls.size(), 4u);
  for (const std::string& c : calls) EXPECT_NE(c, victim);
  EXPECT_EQ(HighlightRow(t_.spy.screens[3]), 1);  // redisplayed from the first
  EXPECT_EQ(t_.All().size(), 4u);
  EXPECT_EQ(t_.CountryOf(country).Worked(band, mode), worked - 1);
}

TEST_F(FullScreenTest, AFailedDeleteSaysSoAndLeavesTheTotals) {
  AddDays(3);
  // The pair is copied out of the temporary list, so it stays valid once the list is gone.
  auto [recno, victim] = t_.All(3)[0];
  std::vector<uint8_t> countries = t_.FileBytes("COUNTRY.PBF");
  // While the question is up, the contact goes from under the browser: its delete must fail.
  t_.spy.while_waiting = [&, recno = recno, victim = victim] {
    // Limits the direct delete to a single wait. At a later one the contact would be gone already
    // and the expectation would fail.
    if (t_.spy.screens.size() == 1) {
      EXPECT_TRUE(st().log->DeleteContact(victim, recno));
    }
  };
  t_.console.Press(platform::AltKey('D')).Type("Y").Press(key::kEnter).Press(key::kEsc);
  // A delete that fails does not make the browse itself fail.
  EXPECT_TRUE(Browse().ok);
  ASSERT_EQ(t_.spy.screens.size(), 4u);
  // First why (a box of its own), then the browser's own word under the list.
  EXPECT_EQ(GridText(t_.spy.screens[2], 31, 11, 28), "The contact was not deleted:");
  EXPECT_EQ(GridText(t_.spy.screens[2], 31, 12, 25), "key not found (ISAM Error");
  EXPECT_EQ(GridText(t_.spy.screens[3], 2, 2, 12), "Delete Error");
  // The bytes were read before the direct delete, so this also shows that deleting through the log
  // alone leaves the country counters as they were.
  EXPECT_EQ(t_.FileBytes("COUNTRY.PBF"), countries);
  // Three less the one taken out by the callback; the browser removed nothing more.
  EXPECT_EQ(t_.All().size(), 2u);
}

TEST_F(FullScreenTest, EnterEditsTheHighlightedContactAndTheWindowShowsTheChange) {
  AddDays(3);
  t_.console.Press(key::kDown).Press(key::kEnter);
  for (int i = 0; i < 10; ++i) t_.console.Press(key::kTab);  // to Name
  // More presses than the name has letters, so nothing of the old one remains behind the new.
  for (int i = 0; i < 20; ++i) t_.console.Press(key::kDel);
  t_.console.Type("MARY").Press(key::kCtrlEnter).Press(key::kEsc);
  Browse();
  const platform::CellGrid& g = t_.spy.screens.back();
  EXPECT_EQ(GridText(g, 56, 3, 8), "MARY    ");
  EXPECT_EQ(HighlightRow(g), 2);  // browsing goes on where it was
  // Counts over the whole log to make sure that the edit reached exactly one contact.
  int named = 0;
  for (const auto& [n, c] : t_.All()) named += c.Name().substr(0, 4) == "MARY";
  EXPECT_EQ(named, 1);
}

TEST_F(FullScreenTest, HelpWindowUntilAnyKey) {
  AddDays(2);
  t_.console.Press(key::kF1).Type("x").Press(key::kEsc);
  Browse();
  const auto& s = t_.spy.screens;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NE(GridText(s[1], 25, 8, 31).find(" Browser Help "), std::string::npos);
  EXPECT_EQ(GridText(s[1], 27, 9, 20), "Enter  - Edit Record");
  EXPECT_EQ(GridText(s[1], 27, 17, 15), "         record");
  EXPECT_EQ(GridText(s[1], 28, 21, 25), "Press any key to continue");
  EXPECT_EQ(s[1][20 * 80 + 27].attr, 0x34);
  // Comparing whole grids shows that closing the help leaves no trace of its window.
  EXPECT_EQ(s[2], s[0]);
}

TEST_F(FullScreenTest, ClockAndPacketLinesHeldWhileBrowsing) {
  AddDays(2);
  // Both values are back to rest when Browse returns, so they are copied out during the wait.
  bool suspended = false;
  int covers = 0;
  t_.spy.while_waiting = [&] {
    suspended = st().entry.clock_suspend;
    covers = PacketOf(st()).covers;
  };
  t_.console.Press(key::kEsc);
  Browse();
  EXPECT_TRUE(suspended);
  EXPECT_GT(covers, 0);
  EXPECT_FALSE(st().entry.clock_suspend);
  EXPECT_EQ(PacketOf(st()).covers, 0);
}

TEST_F(FullScreenTest, LinesReceivedWhileBrowsingShowInThePacketDisplayAfterwards) {
  AddDays(2);
  st().config.TncEnabled = 1;
  TogglePacketDisplay(st(), false);
  // Completes a packet line while the browser covers the packet display. The line must stay off
  // the browser's window and yet be in its place once the window is gone.
  t_.spy.while_waiting = [&] { CompletePacketLine(st(), "DURING THE BROWSE"); };
  t_.console.Press(key::kEsc);
  Browse();
  EXPECT_NE(GridText(t_.spy.screens[0], 2, 15, 17), "DURING THE BROWSE");  // not over the window
  EXPECT_NE(GridText(t_.spy.screens[0], 1, 1, 80).find("Database Browser"), std::string::npos);
  EXPECT_EQ(t_.Text(2, 15, 17), "DURING THE BROWSE");
}

TEST_F(FullScreenTest, AnEmptyLogOpensAndClosesAtOnce) {
  platform::CellGrid before = t_.console.Screen().Snapshot();
  // No keys are scripted, and the absence of copies shows that none was waited for.
  EXPECT_FALSE(Browse().ok);
  EXPECT_TRUE(t_.spy.screens.empty());
  EXPECT_EQ(t_.console.Screen().Snapshot(), before);
}

}  // namespace
}  // namespace mx::testing

namespace mx::testing {
namespace {

TEST(FullScreenMonochrome, HighlightAndRowsInTheMonochromeAttributes) {
  BrowseStation t;
  t.AddContact(MakeContact("W1AW", "930101", "1200"));
  t.AddContact(MakeContact("W2AW", "930102", "1200"));
  platform::FakeConsole mono(t.clock, true);
  // The shared station has its own console, so a second one is put together around a monochrome
  // console. It uses the first one's clock, file system, configuration and log, and so lists the
  // same two contacts.
  Station s(platform::PlatformSeams{mono, t.clock, t.ticks, t.speaker, t.fs});
  s.config = t.station->config;
  s.log = t.station->log;
  SpyKeys spy(mono);
  // The copies have to come from the monochrome console, so this station waits through a spy of
  // its own.
  s.wait_key = &spy;
  mono.Press(platform::key::kEsc);
  BrowseParams p;
  p.full_screen = true;
  EXPECT_TRUE(BrowseContacts(s, p).ok);
  ASSERT_EQ(spy.screens.size(), 1u);
  // Window row 1 is highlighted in reverse video, 0x70, and row 2 is bright on black, 0x0F.
  EXPECT_EQ(spy.screens[0][1 * 80 + 10].attr, 0x70);
  EXPECT_EQ(spy.screens[0][2 * 80 + 10].attr, 0x0F);
}

}  // namespace
}  // namespace mx::testing
