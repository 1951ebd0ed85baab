/*
 * Drives the contact edit form with queued keys and checks what an edit leaves behind. EditContact
 * runs until a key finishes it, so a test queues its keys first, then calls Edit and looks at the
 * results. The form works on record_ in place, while Stored() reads the log again, and comparing
 * the two tells an edit from a save. The station's spy keeps one screen for each key wait, so its
 * last screen shows the form just before the finishing key.
 */
#include "editor/edit_contact.h"

#include <gtest/gtest.h>

#include "browse_station.h"
#include "countries/pick_list.h"
#include "platform/key_decoder.h"
#include "radio/band_mode.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

class EditContactTest : public ::testing::Test {
 protected:
  // One contact of country 3 on 20 SSB is in the log, counted in that country's totals. Its record
  // number is taken from the log because the edit must write back to that very record.
  void SetUp() override {
    t_.AddContact(MakeContact("W1ABC", "930215", "1200", "JIM", 3, "20"));
    auto all = t_.All();
    ASSERT_EQ(all.size(), 1u);
    recno_ = all[0].first;
    record_ = all[0].second;
  }
  Station& st() { return *t_.station; }
  void Edit(bool full_screen = true) { EditContact(st(), record_, recno_, full_screen); }
  // Keys: Tab to field index n (0 = date), clear width characters, type text.
  void Retype(int field, int width, const std::string& text) {
    // Tabs are counted from the date, the field in which the form opens, so these keys must be
    // queued before others that move the cursor. Field 10, for example, is the name.
    for (int i = 0; i < field; ++i) t_.console.Press(key::kTab);
    for (int i = 0; i < width; ++i) t_.console.Press(key::kDel);
    t_.console.Type(text);
  }
  ContactRecord Stored() {
    ContactRecord c;
    EXPECT_TRUE(st().log->ReadContact(recno_, &c));
    return c;
  }
  // The upper bound is the prefix followed by 0xFF, so the range covers the keys that begin with
  // low. An empty result shows that an old key is gone.
  std::vector<std::pair<int32_t, ContactRecord>> KeyRange(int key, const std::string& low) {
    std::vector<std::pair<int32_t, ContactRecord>> out;
    EXPECT_TRUE(st().log->ListContacts(key, low, low + '\xFF', 10, &out));
    return out;
  }
  // Looks at country 3 in SSB; tests that change the country must ask CountryOf for the other
  // numbers.
  int Worked(const std::string& band) {
    return t_.CountryOf(3).Worked(BandNumber(band), ModeNumber("SSB"));
  }

  BrowseStation t_;
  ContactRecord record_;
  int32_t recno_ = 0;
};

// 0, 998 and 999 have texts of their own although no record stands behind them. 11 is past the
// fixture's last country and -4 is negative, so both read UNKNOWN.
TEST_F(EditContactTest, CountryNameTexts) {
  struct Case {
    int country;
    const char* text;
  } cases[] = {{0, "NONE"},        {999, "MARITIME MOB."}, {998, "MARS CONTACT "}, {3, "Country 3"},
               {10, "Country 10"}, {11, "   UNKNOWN   "},  {-4, "   UNKNOWN   "}};
  for (const Case& c : cases) EXPECT_EQ(CountryNameText(st(), c.country), c.text) << c.country;
}

TEST_F(EditContactTest, FormLayoutAndColours) {
  // Changed in the buffer alone, so the form has to show the country of the record it is given,
  // not that of the stored one.
  record_.SetCountry(999);
  t_.console.Press(key::kEsc);
  // Taken before the form opens and compared at the end: leaving must put back what the window
  // covered.
  platform::CellGrid before = t_.console.Screen().Snapshot();
  Edit();
  ASSERT_EQ(t_.spy.screens.size(), 1u);
  const platform::CellGrid& g = t_.spy.screens[0];
  // The grid is a flat array counted from 0, 80 cells to a row, while columns and rows count from
  // 1.
  auto attr = [&](int col, int row) { return g[(row - 1) * 80 + col - 1].attr; };
  EXPECT_NE(GridText(g, 18, 6, 46).find(" EDIT CONTACT "), std::string::npos);
  EXPECT_EQ(GridText(g, 27, 21, 28), " ESC-Exit    CTL+Enter-SAVE ");
  EXPECT_EQ(attr(27, 21), 0x74);
  EXPECT_EQ(attr(18, 6), 0x70);
  struct Field {
    int col, row;
    const char* text;
    uint8_t attr;
  } fields[] = {{19, 7, "Date:", 0x70},
                {31, 7, "02/15/93", 0x1F},
                {43, 7, "Time:", 0x70},
                {55, 7, "1200", 0x71},
                {31, 8, "W1ABC      ", 0x71},
                {55, 8, "59 ", 0x71},
                {31, 9, "57 ", 0x71},
                {55, 9, "20 ", 0x71},
                {31, 10, "14.200", 0x71},
                {55, 10, "SSB", 0x71},
                {31, 11, "100 ", 0x71},
                {43, 11, "CQ Zone:", 0x70},
                {55, 11, " 5", 0x71},
                {31, 12, "JIM ", 0x71},
                {19, 13, "QTH:", 0x70},
                {31, 13, "HARTFORD CT", 0x71},
                {19, 14, "Address1:", 0x70},
                {31, 15, "NEWINGTON", 0x71},
                {19, 16, "Remarks:", 0x70},
                {19, 17, "Qsl Sent:", 0x70},
                {31, 17, "N", 0x71},
                {19, 18, "Qsl Rcvd:", 0x70},
                {19, 19, "Country:", 0x70},
                {31, 19, "MARITIME MOB.", 0x71},
                {45, 19, "(ALT-X to change)", 0x74}};
  for (const Field& f : fields) {
    // The length comes from the expected text, so its trailing blanks are compared too.
    EXPECT_EQ(GridText(g, f.col, f.row, static_cast<int>(std::string(f.text).size())), f.text)
        << f.text;
    EXPECT_EQ(attr(f.col, f.row), f.attr) << f.text;
  }
  EXPECT_EQ(t_.console.Screen().Snapshot(), before);
}

// The date is shown day first, but the record keeps it year first. Comparing whole files before
// and after shows that saving an unchanged form rewrites neither the contact nor the country
// totals.
TEST_F(EditContactTest, DayFirstDateShownAndSavingUnchangedWritesNothing) {
  st().config.DateOrder = "D";
  std::vector<uint8_t> data = t_.FileBytes("MARANTIX.DAT");
  std::vector<uint8_t> countries = t_.FileBytes("COUNTRY.PBF");
  t_.console.Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(GridText(t_.spy.screens[0], 31, 7, 8), "15/02/93");
  EXPECT_EQ(record_.Date(), "930215");
  EXPECT_EQ(t_.FileBytes("MARANTIX.DAT"), data);
  EXPECT_EQ(t_.FileBytes("COUNTRY.PBF"), countries);
}

// 010393 is read as 1 March 1993 and stored as 930301. Key three is built from the date, so the
// old entry must go and a single new one must appear.
TEST_F(EditContactTest, DayFirstDateTypedIsStoredYearFirst) {
  st().config.DateOrder = "D";
  t_.console.Type("010393").Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Date(), "930301");
  EXPECT_TRUE(KeyRange(3, DescendingDateKey("930215", 6)).empty());
  EXPECT_EQ(KeyRange(3, DescendingDateKey("930301", 6)).size(), 1u);
}

// The entry screen's type-over rule in every field: the first printable key replaces the old
// value, while a cursor key first keeps it for editing in place.
TEST_F(EditContactTest, TheFirstPrintableKeyTypesOverEachField) {
  struct Case {
    int field, col, row;
    const char* typed;
    const char* shown;
  } cases[] = {
      {0, 31, 7, "0301", "03/01/  "},
      {1, 55, 7, "9", "9   "},
      {2, 31, 8, "k1", "K1         "},
      {3, 55, 8, "5", "5  "},
      {4, 31, 9, "4", "4  "},
      {5, 55, 9, "40", "40 "},
      {6, 31, 10, "7.0", "7.0   "},
      {7, 55, 10, "cw", "CW "},
      {8, 31, 11, "5", "5   "},
      {9, 55, 11, "3", "3 "},
      {10, 31, 12, "Ann", "Ann                 "},
      {11, 31, 13, "Oslo", "Oslo                          "},
      {12, 31, 14, "Box 7", "Box 7                         "},
      {13, 31, 15, "Kyiv", "Kyiv                          "},
      {14, 31, 16, "FT8", "FT8                           "},
      {15, 31, 17, "y", "Y"},
      {16, 31, 18, "y", "Y"},
  };
  // The blanks in the expected texts matter: they prove that nothing of the old value is left
  // behind the typed characters. Call, mode and the Qsl fields turn to capitals, while name and
  // address keep their case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Longer texts are put in first, so that typing "Kyiv" and "FT8" has something to replace.
    record_.SetPaddedAddress2("KYIV OBLAST UA");
    record_.SetPaddedRemarks("CW CONTEST");
    for (int i = 0; i < c.field; ++i) t_.console.Press(key::kTab);
    t_.console.Type(c.typed).Press(key::kEsc);
    Edit();
    const platform::CellGrid& g = t_.spy.screens.back();  // as the Esc was waited for
    EXPECT_EQ(GridText(g, c.col, c.row, static_cast<int>(std::string(c.shown).size())), c.shown);
    // Escape does not undo the typing in record_, so the stored contact is fetched again for the
    // next case.
    record_ = Stored();
  }
}

TEST_F(EditContactTest, ACursorKeyFirstEditsTheValueInPlace) {
  // Clears and types nothing; it just moves to the band field.
  Retype(5, 0, "");
  t_.console.Press(key::kEnd).Type("m");  // Band "20 ": the cursor after "20"
  // Right passes the 1, Del removes the 4 and the 8 goes in its place, which turns 14.200 into
  // 18.200.
  t_.console.Press(key::kTab).Press(key::kRight).Press(key::kDel).Type("8");  // 14.200
  t_.console.Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Band(), "20M");
  EXPECT_EQ(Stored().Freq(), "18.200");
}

// The name is part of neither the call key nor the totals: key one still finds a single entry, and
// both totals files stay the same byte for byte.
TEST_F(EditContactTest, NameOnlyRewritesTheRecordAndNoTotal) {
  std::vector<uint8_t> countries = t_.FileBytes("COUNTRY.PBF");
  std::vector<uint8_t> totals = t_.FileBytes("MASTOTL.PBF");
  Retype(10, 20, "mary");
  t_.console.Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Name(), std::string("mary").append(16, ' '));
  EXPECT_EQ(KeyRange(1, "W1ABC").size(), 1u);
  EXPECT_EQ(t_.FileBytes("COUNTRY.PBF"), countries);
  EXPECT_EQ(t_.FileBytes("MASTOTL.PBF"), totals);
}

// The contact is taken out of the old band's count and added to the new one's: 20 falls from 1 to
// 0 and 40 rises to 1.
TEST_F(EditContactTest, ChangingTheBandMovesTheTotals) {
  ASSERT_EQ(Worked("20"), 1);
  Retype(5, 3, "40");
  t_.console.Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Band(), "40 ");
  EXPECT_EQ(Worked("20"), 0);
  EXPECT_EQ(Worked("40"), 1);
}

// The call is stored in capitals and padded to 11 characters. The entry under the old call must
// go, or the contact would be listed twice.
TEST_F(EditContactTest, ChangingTheCallReplacesKeyOne) {
  Retype(2, 11, "k9new");
  t_.console.Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Call(), "K9NEW      ");
  EXPECT_TRUE(KeyRange(1, "W1ABC").empty());
  EXPECT_EQ(KeyRange(1, "K9NEW").size(), 1u);
}

// Over a prefix table where K9 is country 7, W1 a choice of countries 3 and 4, and K9DXP an
// exact call of country 5.
TEST_F(EditContactTest, AChangedCallTakesItsCountryAndTheTotalsFollow) {
  AssignTable table;
  table.SetEntry(CharIndex('K'), CharIndex('9'), kCountryEntryBase + 7);
  table.SetEntry(CharIndex('W'), CharIndex('1'), kFirstChoiceRow);
  table.SetEntry(kFirstChoiceRow, 1, 3);
  table.SetEntry(kFirstChoiceRow, 2, 4);
  // The new tables read the fixture's own country file, so the records and totals are kept and
  // just the prefix rows are new.
  std::unique_ptr<platform::File> file;
  ASSERT_TRUE(t_.fs.Open(t_.dir + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
  st().countries = std::make_shared<CountryTables>(std::move(file), table);
  ExactCalls exact;
  exact.Assign({{"K9DXP", 5}});
  st().countries->SetExactCalls(exact);
  struct Case {
    const char* call;
    int country;
    int zone;  // the fixture's country n has zone n; the contact starts with zone 5
  } cases[] = {
      {"w1abd", 3, 5},  // the choice holds the stored country, and the zone stays
      {"k9new", 7, 7},  // another country brings its zone
      {"k9dxp", 5, 5},
      {"qq", 5, 5},  // resolves to none: kept
  };
  // The cases build on one another, because each edit starts from the contact the one before it
  // saved. So "qq" keeps the 5 that "k9dxp" gave, and the order cannot be changed freely.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Retype(2, 11, c.call);
    t_.console.Press(key::kCtrlEnter);
    Edit();
    EXPECT_EQ(Stored().Country(), c.country);
    EXPECT_EQ(Stored().CqZone(), c.zone);
    // The comparison gives 1 for the contact's present country and 0 for the other two, so a total
    // left behind at the old country fails as well.
    for (int n : {3, 5, 7})
      EXPECT_EQ(t_.CountryOf(n).Worked(BandNumber("20"), ModeNumber("SSB")), n == c.country);
  }
  // A zone typed in the same edit stands over the new country's.
  Retype(2, 11, "k9zon");
  // Retype leaves the cursor in the call, field 2; seven Tabs take it to the zone, field 9.
  for (int i = 2; i < 9; ++i) t_.console.Press(key::kTab);
  t_.console.Press(key::kDel).Press(key::kDel).Type("12").Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Country(), 7);
  EXPECT_EQ(Stored().CqZone(), 12);
  // Picked with Alt-X in the same edit (the list's first entry, Country 1): the pick stands.
  ASSERT_TRUE(LoadPickList(st()).ok());
  Retype(2, 11, "k9abc");
  t_.console.Press(platform::AltKey('X')).Press(key::kEnter).Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(Stored().Country(), 1);
}

// Leaving with Escape protects the file, not the caller's record: record_ holds SUE while the log
// still has JIM. A caller that goes on using the record must read it again.
TEST_F(EditContactTest, EscapeAfterEditsStoresNothingButTheBufferKeepsThem) {
  std::vector<uint8_t> data = t_.FileBytes("MARANTIX.DAT");
  Retype(10, 20, "SUE");
  t_.console.Press(key::kEsc);
  Edit();
  EXPECT_EQ(record_.Name().substr(0, 4), "SUE ");
  EXPECT_EQ(Stored().Name().substr(0, 4), "JIM ");
  EXPECT_EQ(t_.FileBytes("MARANTIX.DAT"), data);
}

// Ctrl-K waits for a second key, and Down does not complete the pair. Had the form closed there,
// the last two keys would still be queued, which the count of keys left rules out.
TEST_F(EditContactTest, CtrlKThenCtrlDSavesAndCtrlKThenAnotherKeyGoesOn) {
  Retype(10, 20, "ANN");
  t_.console.Press(platform::CtrlKey('K')).Press(key::kDown);  // not a finishing pair
  t_.console.Press(platform::CtrlKey('K')).Press(platform::CtrlKey('D'));
  Edit();
  EXPECT_EQ(Stored().Name().substr(0, 4), "ANN ");
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
}

// Every form a terminal sends the save key in, decoded as the terminal console decodes it:
// Ctrl+Enter reported by modifyOtherKeys or in the CSI-u form, Ctrl-J (what most terminals
// give for Ctrl+Enter and Enter alike is CR; LF is Ctrl-J), and F10.
TEST_F(EditContactTest, EverySaveKeyATerminalSendsSaves) {
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {{"xterm modifyOtherKeys", "\x1b[27;5;13~"},
               {"CSI-u", "\x1b[13;5u"},
               {"Ctrl-J", "\n"},
               {"F10", "\x1b[21~"}};
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each form of the key, OP1 to OP4: a key that did not save would leave the
    // name of the case before and fail the comparison.
    std::string name = "OP" + std::to_string(++n);
    Retype(10, 20, name);
    platform::KeyDecoder decoder;
    std::vector<platform::KeyWord> keys;
    decoder.Feed(std::string_view(c.bytes), 0, keys);
    // An escape sequence could still be waiting for more bytes; passing the time-out makes the
    // decoder give up what it holds. Exactly one key must come out, or the sequence was not
    // recognised as a whole.
    decoder.Expire(platform::KeyDecoder::kEscTimeoutMs, keys);
    ASSERT_EQ(keys.size(), 1u) << c.name;
    t_.console.Press(keys[0]);
    Edit();
    EXPECT_EQ(Stored().Name(), name + std::string(20 - name.size(), ' ')) << c.name;
    EXPECT_EQ(t_.console.KeysLeft(), 0u) << c.name;
    record_ = Stored();
  }
}

// F1 lists the form's keys over it; any key goes back to the field, with the form as it was.
TEST_F(EditContactTest, F1ShowsTheSaveKeysAndReturnsToTheForm) {
  // Three keys give three screens: the form, the help over it, and the form again. The last must
  // equal the first cell for cell, so the help has to restore what it covered.
  t_.console.Press(key::F(1)).Press(platform::KeyForChar(' ')).Press(key::kEsc);
  Edit();
  ASSERT_EQ(t_.spy.screens.size(), 3u);
  std::string help;
  for (int row = 10; row <= 21; ++row) help += GridText(t_.spy.screens[1], 30, row, 33) + "\n";
  EXPECT_NE(help.find(" Editor Keys "), std::string::npos) << help;
  EXPECT_NE(help.find("Save: Ctrl+Enter, Ctrl-J, F10"), std::string::npos) << help;
  EXPECT_NE(help.find("Leave without saving: Esc"), std::string::npos) << help;
  EXPECT_EQ(t_.spy.screens[2], t_.spy.screens[0]);
  EXPECT_EQ(GridText(t_.spy.screens[2], 27, 21, 28), " ESC-Exit    CTL+Enter-SAVE ");
}

// 45 is above the limit of 40, so Tab rings the bell and the cursor stays. The two backspaces and
// "12" reach the zone for that reason; had Tab moved on, they would have changed the name.
TEST_F(EditContactTest, ZoneOutsideOneToFortyKeepsTheCursorInTheField) {
  Retype(9, 2, "45");
  t_.console.Press(key::kTab);  // refused
  for (int i = 0; i < 2; ++i) t_.console.Press(key::kBackspace);
  t_.console.Type("12").Press(key::kCtrlEnter);
  Edit();
  EXPECT_EQ(t_.console.bells(), 1);
  EXPECT_EQ(Stored().CqZone(), 12);
}

// The first Escape leaves the country list and the second the form. Leaving the list sets the
// buffer's country to 0 while the form goes on showing the old name, so the text on screen does
// not tell which number the record holds.
TEST_F(EditContactTest, CountryListLeftWithEscapeSetsNoCountryAndKeepsTheText) {
  t_.console.Press(platform::AltKey('X')).Press(key::kEsc).Press(key::kEsc);
  Edit();
  EXPECT_EQ(record_.Country(), 0);
  EXPECT_EQ(GridText(t_.spy.screens.back(), 31, 19, 9), "Country 3");
}

// Called with full_screen false, the edit leaves the contact's country name on row 20 from column
// 30, and this is read from the screen after the form has closed.
TEST_F(EditContactTest, FromTheEntryListTheLocationRowIsRedrawn) {
  t_.console.Press(key::kEsc);
  Edit(false);
  EXPECT_EQ(t_.Text(30, 20, 9), "Country 3");
}

}  // namespace
}  // namespace mx::testing
