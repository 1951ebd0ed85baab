// ResolveCall and ChooseAmongCountries on a test station: what is shown, what is chosen,
// which windows open and which keys they take.
#include <gtest/gtest.h>

#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "countries/resolve_call.h"
#include "logdb/contact_record.h"
#include "small_tables.h"
#include "walk_table.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

namespace K = platform::key;

// Records the screen when the first key is asked for, then reads the console's keys.
class SnapshotKeys : public display::KeyWaiter {
 public:
  // Both arguments are kept as references, so the console keys and the screen must outlive this
  // object.
  explicit SnapshotKeys(display::KeyWaiter& inner, platform::ScreenBuffer& screen)
      : inner_(inner), screen_(screen) {}
  platform::KeyWord WaitKey() override {
    // The post-increment lets just wait number 0 copy the screen. Later waits leave the copy
    // alone, so a test that presses several keys still sees the window as it was first drawn.
    if (waits_++ == 0) first_ = screen_.Snapshot();
    return inner_.WaitKey();
  }
  // Columns and rows count from 1 with 80 cells to a row, so (32, 5) is cell 4 * 80 + 31 = 351.
  platform::Cell At(int col, int row) const { return first_[(row - 1) * 80 + (col - 1)]; }
  std::string Text(int col, int row, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(At(col + i, row).ch));
    return s;
  }
  int waits() const { return waits_; }

 private:
  display::KeyWaiter& inner_;
  platform::ScreenBuffer& screen_;
  platform::CellGrid first_{};
  int waits_ = 0;
};

class ResolveTest : public ::testing::Test {
 protected:
  // The tables are opened before the pick list is loaded. Asking is on while the beep and the
  // prompt at the call are off; a test that needs another setting changes it before it resolves.
  void SetUp() override {
    testing::OpenTables(ts, testing::WalkCountries(), testing::WalkTable());
    ASSERT_TRUE(LoadPickList(st()).ok());
    st().config.AskAmbiguousCountry = 1;
    st().config.ErrorBeep = "N";
    st().config.CountryPromptAtCall = "N";
    // Key waits now go through the snapshot. A window is gone again by the time ResolveCall
    // returns, so its layout can be checked just from a copy taken during the wait.
    st().wait_key = &snap;
  }
  Station& st() { return *ts.station; }
  platform::ScreenBuffer& screen() { return ts.console.Screen(); }
  // RowText gives a string counted from 0 and col is a screen column counted from 1, hence the
  // subtraction.
  std::string Row20(int col, int n) { return screen().RowText(20).substr(col - 1, n); }

  // Resolves with the operator's side; returns the number.
  int Resolve(const char* call, bool allow_choice = true) {
    // No outcome tested here is -1, so a resolution that leaves the number unset shows up in the
    // caller's comparison.
    int n = -1;
    contact.SetPaddedCall(call);
    // The first false has the number worked out from the call instead of taken from n; the last
    // false lets the screen and windows be used.
    Status s = ResolveCall(st(), call, &n, false, allow_choice, contact, false);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return n;
  }
  // The flag lives in the shared tables and tells of the latest resolution, so read it before
  // resolving again.
  bool Found() { return st().countries->country_found; }

  // Must stay above snap, whose initialiser takes references into it: members are constructed in
  // the order they are declared.
  testing::TestStation ts;
  SnapshotKeys snap{ts.keys, ts.console.Screen()};
  ContactRecord contact;
};

// The calls are chosen to contradict the given numbers: KH6XX would walk to country 8 and W1AW to
// country 2, yet 0 and 7 come back. Number 0 shows NONE and leaves the contact's zone of 7 alone.
TEST_F(ResolveTest, UseGivenShowsTheNumberWithoutParsing) {
  int n = 0;
  contact.SetCqZone(7);
  ASSERT_TRUE(ResolveCall(st(), "KH6XX", &n, true, false, contact, false).ok());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Row20(30, 4), "NONE");
  EXPECT_FALSE(Found());
  EXPECT_EQ(contact.CqZone(), 7);
  n = 7;
  ASSERT_TRUE(ResolveCall(st(), "W1AW", &n, true, false, contact, false).ok());
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(Found());
  EXPECT_EQ(Row20(30, 13), "Ontario      ");
}

// K leads by H to row 40, whose entry for 6 is country 8. A country entry needs no choice, so
// passing false for the choice changes nothing. The zone is both shown and stored in the contact.
TEST_F(ResolveTest, CountryEntryShowsTheCountry) {
  EXPECT_EQ(Resolve("KH6XX", false), 8);
  EXPECT_TRUE(Found());
  EXPECT_EQ(Row20(30, 13), "Hawaii       ");
  EXPECT_EQ(Row20(44, 2), "31");
  EXPECT_EQ(contact.CqZone(), 31);
}

TEST_F(ResolveTest, SilentResolutionsTouchNothing) {
  // A row full of x makes a write to it visible even if it writes blanks.
  screen().WriteText(1, 20, std::string(80, 'x'), 0x07);
  platform::CellGrid before = screen().Snapshot();
  // The calls without a country differ in their number: 999 when the entry is a choice list (K1)
  // or unassigned (K4), 0 when the walk cannot finish, as K has no second character and the slash
  // has no index.
  struct Case {
    const char* call;
    int number;
    bool found;
  } cases[] = {{"KH6XX", 8, true},
               {"K1ABC", 999, false},
               {"K4ABC", 999, false},
               {"K", 0, false},
               {"W/K1", 0, false}};
  st().entry.country_contacts = true;  // would show the length error if not silent
  for (const Case& k : cases) {
    int n = -1;
    ASSERT_TRUE(ResolveCall(st(), k.call, &n, false, true, contact, true).ok());
    EXPECT_EQ(n, k.number) << k.call;
    EXPECT_EQ(Found(), k.found) << k.call;
  }
  EXPECT_EQ(screen().Snapshot(), before);
  EXPECT_EQ(snap.waits(), 0);
  EXPECT_EQ(st().windows->Depth(), 0u);
}

// K1 is a choice list that may not be offered here, so the result is 999. Columns 2 to 4 are
// blanked and column 5 must hold 0xBA; the cast is needed because a signed char of that value
// would compare as negative.
TEST_F(ResolveTest, ChoiceNotAllowedClearsTheLocation) {
  screen().WriteText(2, 20, "123", 0x07);
  EXPECT_EQ(Resolve("K1ABC", false), 999);
  EXPECT_FALSE(Found());
  EXPECT_EQ(Row20(2, 3), "   ");
  EXPECT_EQ(static_cast<uint8_t>(Row20(5, 1)[0]), 0xBA);
  EXPECT_EQ(snap.waits(), 0);
}

// The setting outweighs the false passed for the choice: the window opens and Enter takes its
// first entry, Alpha, number 2.
TEST_F(ResolveTest, CountryPromptAtCallAllowsTheChoice) {
  st().config.CountryPromptAtCall = "Y";
  ts.console.Press(K::kEnter);
  EXPECT_EQ(Resolve("K1ABC", false), 2);
  EXPECT_TRUE(Found());
}

TEST_F(ResolveTest, ChoiceListsDecidedWithoutAWindow) {
  st().config.AskAmbiguousCountry = 0;
  EXPECT_EQ(Resolve("K1ABC"), 0);  // two candidates, and asking is off
  EXPECT_TRUE(Found());            // a choice was made, whatever came of it
  EXPECT_EQ(Resolve("K3ABC"), 0);  // the list names country 1
  EXPECT_EQ(snap.waits(), 0);
}

// Row K2 lists 4, 5, 3. With Charlie left out, Delta comes first and Bravo second, so Right and
// Enter give 3. The snapshot dates from before Right was read, which is why Delta is still the
// highlighted entry in it.
TEST_F(ResolveTest, SelectOneWindowLayoutAndChoice) {
  ts.console.Press(K::kRight).Press(K::kEnter);
  EXPECT_EQ(Resolve("K2ABC"), 3);  // Charlie is not choosable: Delta, Bravo are shown
  EXPECT_EQ(snap.At(32, 5).ch, 0xDA);
  EXPECT_EQ(snap.At(32, 5).attr, 0x4E);
  EXPECT_EQ(snap.At(62, 5).ch, 0xBF);
  EXPECT_EQ(snap.At(32, 7).ch, 0xC0);  // one row of two entries
  // Columns 33 to 61 are the 29 cells between the two top corners.
  EXPECT_NE(snap.Text(33, 5, 29).find("Select One"), std::string::npos);
  EXPECT_EQ(snap.Text(33, 6, 5), "Delta");
  EXPECT_EQ(snap.At(33, 6).attr, 0x0E);  // highlighted first entry
  EXPECT_EQ(snap.Text(47, 6, 5), "Bravo");
  EXPECT_EQ(snap.At(47, 6).attr, 0x4E);
  EXPECT_EQ(Row20(30, 5), "Bravo");
  // Reads the live screen, not the snapshot, which would still hold the corner.
  EXPECT_NE(screen().Get(32, 5).ch, 0xDA) << "the window is removed";
}

// Enter without moving gives 5, not the 4 that stands first in the row.
TEST_F(ResolveTest, FirstNameShownIsTheFirstChoosable) {
  ts.console.Press(K::kEnter);
  EXPECT_EQ(Resolve("K2ABC"), 5);
}

// Escape in the choice window leads on to the full country list. Escape there too falls back to
// the first candidate, 2; picking from the list instead may give a country outside the candidates,
// here 10.
TEST_F(ResolveTest, EscapeOffersTheCountryListThenTheFirstCandidate) {
  ts.console.Press(K::kEsc).Press(K::kEsc);
  EXPECT_EQ(Resolve("K1ABC"), 2);
  EXPECT_EQ(Row20(30, 5), "Alpha");
  ts.console.Press(K::kEsc).Press(K::kDown).Press(K::kEnter);  // Athos, 2nd by name
  EXPECT_EQ(Resolve("K1ABC"), 10);
  EXPECT_EQ(Row20(30, 5), "Athos");
}

TEST_F(ResolveTest, AttentionBeepWhenErrorBeepIsOn) {
  st().config.ErrorBeep = "Y";
  ts.console.Press(K::kEnter);
  Resolve("K1ABC");
  ts.console.Sleep({}, 200);  // the beep is scheduled: it ends in a later wait
  auto ev = ts.speaker.Events();
  // One event starts the 440 Hz tone and the other, with 0 Hz, ends it. The 200 ms sleep outlasts
  // the 100 ms tone, so both have been recorded.
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].hz, 440);
  EXPECT_EQ(ev[1].hz, 0);
  EXPECT_EQ(ev[1].at_ms - ev[0].at_ms, 100);
}

// With no candidates the country list opens at once. A country picked there is returned and shown,
// but the found flag stays false, unlike after a choice list. Escape gives 0, as there is no
// candidate to fall back on.
TEST_F(ResolveTest, UnassignedPrefixOffersTheCountryList) {
  ts.console.Press(K::kDown).Press(K::kDown).Press(K::kEnter);  // Bravo, third by name
  EXPECT_EQ(Resolve("K4ABC"), 3);
  EXPECT_FALSE(Found());
  EXPECT_EQ(Row20(30, 5), "Bravo");
  ts.console.Press(K::kEsc);
  EXPECT_EQ(Resolve("K4ABC"), 0);
}

// The queued space tells whether a window opened: KH leaves it unread, then K in country-contacts
// mode uses it up. The location is cleared in the first case even without a window.
TEST_F(ResolveTest, CallLengthErrorOnlyInCountryContactsMode) {
  screen().WriteText(2, 20, "123", 0x07);
  ts.console.Press(platform::KeyForChar(' '));
  EXPECT_EQ(Resolve("KH"), 0);
  EXPECT_EQ(ts.console.KeysLeft(), 1u) << "no window outside country-contacts mode";
  EXPECT_EQ(Row20(2, 3), "   ");
  st().entry.country_contacts = true;
  EXPECT_EQ(Resolve("K"), 0);
  EXPECT_EQ(ts.console.KeysLeft(), 0u) << "window 7 waited for the key";
  EXPECT_EQ(st().windows->Depth(), 0u);
}

// W/K1ABC is not shortened before the walk, so its second character is the slash, which has no
// index. Unlike a call that is too short, it opens no error window in country-contacts mode and
// leaves the location standing.
TEST_F(ResolveTest, CharacterOutsideTheAlphabetClearsNothing) {
  screen().WriteText(2, 20, "123", 0x07);
  st().entry.country_contacts = true;
  EXPECT_EQ(Resolve("W/K1ABC"), 0);
  EXPECT_EQ(Row20(2, 3), "123");
  EXPECT_EQ(snap.waits(), 0);
}

}  // namespace
}  // namespace mx
