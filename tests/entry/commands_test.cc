// The command keys of the entry row: toggles and their status texts, the band header, the
// frequency field, the date shifts, blanking, and the keys that depend on the TNC.
#include "clock/clock_fields.h"
#include "clock/id_timer.h"
#include "entry/command_keys.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"
#include "radio/radio_control.h"
#include "serial/serial_port.h"

namespace mx::testing {
namespace {

namespace key = platform::key;
using platform::AltKey;

// Each key is pressed twice from a fresh start, so the first text is the flipped state and the
// second the starting one again. The colour goes with the toggle, not the word: OFF is 52 for
// Autopilot but 48 for country contacts.
TEST_F(EntryScreenTest, StatusLineToggles) {
  struct {
    platform::KeyWord key;
    int col;
    const char* first;
    uint8_t first_attr;
    const char* second;
    uint8_t second_attr;
  } cases[] = {
      {AltKey('A'), 24, "OFF", 52, "ON ", 48},      // Autopilot starts on
      {AltKey('C'), 55, "ON ", 52, "OFF", 48},      // country contacts start off
      {AltKey('T'), 72, "ON ", 48, "OFF    ", 52},  // ID timer starts off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    Init(true);
    entry().current_field = 10;
    console().Press(c.key);
    Pass();
    // The length comes from the expected text, so trailing blanks count. "OFF" with four blanks
    // covers columns 72 to 78, which takes in the countdown cells at 75 to 78 and proves that no
    // old digits stay behind.
    EXPECT_EQ(Cells(c.col, 25, static_cast<int>(strlen(c.first))), c.first);
    EXPECT_EQ(t_.console.Screen().Get(c.col, 25).attr, c.first_attr);
    // A command may move the cursor, as turning Autopilot on does, so the second press needs its
    // field set again.
    entry().current_field = 10;
    console().Press(c.key);
    Pass();
    EXPECT_EQ(Cells(c.col, 25, static_cast<int>(strlen(c.second))), c.second);
    EXPECT_EQ(t_.console.Screen().Get(c.col, 25).attr, c.second_attr);
  }
}

TEST_F(EntryScreenTest, AutopilotOnRefreshesTheClockAtOnceAndStartsAtTheDate) {
  Init(false);
  entry().idle_counter = 0;
  entry().current_field = 10;
  console().Press(AltKey('A'));
  Pass();
  EXPECT_TRUE(entry().autopilot);
  // The counter is left one short of its threshold instead of being cleared, so the clock refresh
  // does not wait out a whole idle period.
  EXPECT_EQ(entry().idle_counter, entry().idle_threshold - 1);
  EXPECT_EQ(entry().current_field, 1);
}

TEST_F(EntryScreenTest, UtcToggleOnlyWithAutopilot) {
  st().config.StartInUtc = "N";
  Init(false);
  entry().current_field = 3;
  console().Press(AltKey('L'));
  Pass();
  EXPECT_FALSE(entry().utc);
  Init(true);
  SetUtcState(st(), true);
  entry().current_field = 3;
  console().Press(AltKey('L'));
  Pass();
  EXPECT_TRUE(entry().utc);
  EXPECT_EQ(Cells(30, 25, 5), " UTC ");
}

// F9 fills both reports from the mode already in the contact: three digits for CW, two and a blank
// for SSB. From the sent report it goes straight to the band field, 6, past the received report it
// has just filled.
TEST_F(EntryScreenTest, RstDefaultsByMode) {
  struct {
    const char* mode;
    const char* rst;
  } cases[] = {{"CW ", "599"}, {"SSB", "59 "}};
  for (const auto& c : cases) {
    Init(true);
    contact().SetMode(c.mode);
    entry().current_field = 4;
    console().Press(key::F(9));
    Pass();
    EXPECT_EQ(contact().RstSent(), c.rst);
    EXPECT_EQ(contact().RstReceived(), c.rst);
    EXPECT_EQ(Cells(28, 4, 3), c.rst);
    EXPECT_EQ(Cells(32, 4, 3), c.rst);
    EXPECT_EQ(entry().current_field, 6);
  }
  // On the QSL-received field it wraps instead of ending the entry loop.
  Init(false);
  entry().current_field = 16;
  console().Press(key::F(9));
  Pass();
  EXPECT_EQ(entry().current_field, 1);
}

// 1993 is not a leap year, so one day after 930228 is 930301, and two days back from there is
// 930227. The time must stay as it was.
TEST_F(EntryScreenTest, DateShiftsWithAutopilotOffOnly) {
  Init(false);
  contact().SetDate("930228");
  contact().SetTime("2330");
  entry().current_field = 3;
  console().Press(key::kAltEquals);
  Pass();
  EXPECT_EQ(contact().Date(), "930301");
  EXPECT_EQ(Cells(2, 4, 8), "03/01/93");
  EXPECT_EQ(Cells(11, 4, 4), "2330");
  console().Press(key::kAltMinus).Press(key::kAltMinus);
  // A pass dispatches one exit key, so the two queued Alt-minus keys need two passes.
  Pass();
  Pass();
  EXPECT_EQ(contact().Date(), "930227");
  // With Autopilot on the same key must leave the contact's date alone.
  Init(true);
  contact().SetDate("930228");
  entry().current_field = 3;
  console().Press(key::kAltMinus);
  Pass();
  EXPECT_EQ(contact().Date(), "930228");
}

// The stored date is year, month, day whatever the display order. Typed day first, 010492 becomes
// 920401; read month first it would be stored as 920104.
TEST_F(EntryScreenTest, DayFirstDateOrderIsTypedAndStored) {
  // Replaces the "M" that the fixture's SetUp puts in for the other tests.
  st().config.DateOrder = "D";
  Init(false);
  contact().SetDate("920315");
  // The field's own text has the digits in display order without slashes, so it must agree with
  // the stored 920315.
  entry().shown_date = "150392";
  entry().current_field = 1;
  console().Press(key::kTab);
  Pass();
  EXPECT_EQ(Cells(2, 4, 8), "15/03/92");
  entry().current_field = 1;
  console().Type("010492").Press(key::kEnter);
  Pass();
  EXPECT_EQ(contact().Date(), "920401");
  EXPECT_EQ(t_.console.Screen().Get(2, 4).attr, entry().normal_attr);
}

// The frequency takes six characters. A leading zero is dropped and the freed place filled, so
// 07.040 becomes 7.0400, while the short 14.2 is padded with blanks. The band is then derived from
// the result.
TEST_F(EntryScreenTest, FrequencyIsNormalisedAndSetsTheBand) {
  struct {
    const char* typed;
    const char* freq;
    const char* band;
  } cases[] = {
      {"07.040", "7.0400", "40 "},
      {"14.2", "14.2  ", "20 "},
      {"144.20", "144.20", "144"},
      {"27.500", "27.500", "20 "},  // no band: the band stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set again for each case because an accepted band can become the default. The 27.500 case
    // expects the 20 m band it started with, not the 144 of the case before.
    st().config.DefaultBand = "20 ";
    Init(false);
    entry().current_field = 7;
    console().Type(c.typed).Press(key::kEnter);
    Pass();
    EXPECT_EQ(contact().Freq(), c.freq);
    EXPECT_EQ(contact().Band(), c.band);
    EXPECT_EQ(Cells(40, 4, 6), c.freq);
    EXPECT_EQ(Cells(36, 4, 3), c.band);
  }
}

// Entering 6 switches the header to the VHF layout, seven bands of four cells each from column 52,
// and entering 20 switches it back. The default band follows what was typed, so it ends at 20
// again.
TEST_F(EntryScreenTest, BandHeaderFollowsTheBand) {
  st().config.DefaultBand = "20 ";
  Init(false);
  entry().current_field = 6;
  console().Type("6").Press(key::kEnter);
  Pass();
  EXPECT_TRUE(entry().vhf_layout);
  EXPECT_EQ(Cells(52, 18, 28), "  6  144 220 432 12G 23G OSC");
  entry().current_field = 6;
  console().Type("20").Press(key::kEnter);
  Pass();
  EXPECT_FALSE(entry().vhf_layout);
  EXPECT_EQ(st().config.DefaultBand, "20 ");
}

TEST_F(EntryScreenTest, SatelliteModeIsAskedUntilAValidLetter) {
  st().config.DefaultBand = "20 ";
  Init(true);
  entry().current_field = 3;
  // Alt-B, "OSC", Enter; the question takes Esc and Q without leaving, then J.
  console().Press(AltKey('B')).Type("osc").Press(key::kEnter);
  console().Press(key::kEsc).Type("q").Type("j");
  // The first pass handles Alt-B, which leads to the band field; the second runs that field with
  // the rest of the keys.
  Pass();
  Pass();
  EXPECT_EQ(contact().Freq(), st().config.SatelliteFreqs[2].substr(0, 6));
  // One wait for each of Esc, Q and J: the first two are refused and the question stays up. J
  // takes the third satellite frequency, cut to the six characters of the field.
  EXPECT_EQ(spy_.seen.size(), 3u);
  EXPECT_EQ(entry().current_field, 3);
}

TEST_F(EntryScreenTest, TncKeysDoNothingWithoutTheTnc) {
  Init(true);
  st().config.TncEnabled = 0;
  for (platform::KeyWord k : {key::F(7), key::F(8), key::kShiftF8, key::kAltF1}) {
    entry().current_field = 3;
    auto others = [&] {  // every row but the entry row, where the call field is redrawn
      std::string text;
      for (int row = 1; row <= 25; ++row)
        if (row != 4) text += Row(row);
      return text;
    };
    std::string before = others();
    console().Press(k);
    Pass();
    EXPECT_EQ(others(), before);
    // No window may have waited for a key, so the keys are ignored without even an error message.
    EXPECT_TRUE(spy_.seen.empty());
    EXPECT_EQ(entry().current_field, 3);
  }
}

TEST_F(EntryScreenTest, RadioInterfaceMark) {
  Init(true);
  entry().current_field = 3;
  // Cleared after Init so that the first F2 turns the interface on and the second turns it off.
  st().config.RadioEnabled = 0;
  console().Press(key::F(2));
  Pass();
  EXPECT_EQ(t_.console.Screen().Get(80, 25), (platform::Cell{247, 78}));
  console().Press(key::F(2));
  Pass();
  EXPECT_EQ(t_.console.Screen().Get(80, 25), (platform::Cell{' ', 48}));
}

// A port that cannot be opened turns the radio off: the mark goes with it, and F2 brings both
// back for the next try.
TEST_F(EntryScreenTest, FailedRadioOpenTurnsTheMarkOff) {
  // Both cases use the same missing device, so the port number alone decides which error window
  // appears.
  struct Case {
    uint16_t port;
    const char* window_text;
  } cases[] = {{5, "incorrect"}, {2, "unknown error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_text);
    st().config.RadioEnabled = 1;
    st().config.RadioPort = c.port;
    st().radio_port = std::make_shared<drivers::SerialPort>(
        drivers::kRadioReceiveSize, [this](int) { return t_.dir + "no-such-device"; });
    // Queued before Init because the window opens and waits inside it; with no key there the
    // script would run out.
    console().Type(" ");  // the window's key
    Init(true);           // its first reading opens the port
    EXPECT_TRUE(spy_.Saw(c.window_text));
    // Exactly one key was used, so the failure showed one window and not a second.
    EXPECT_EQ(console().KeysLeft(), 0u);
    EXPECT_EQ(st().config.RadioEnabled, 0);
    EXPECT_EQ(t_.console.Screen().Get(80, 25), (platform::Cell{' ', 48}));
    entry().current_field = 3;
    console().Press(key::F(2));
    Pass();
    EXPECT_EQ(st().config.RadioEnabled, 1);
    EXPECT_EQ(t_.console.Screen().Get(80, 25), (platform::Cell{247, 78}));
  }
}

TEST_F(EntryScreenTest, BlankedDisplayComesBackWithTheOperatorsColours) {
  Init(true);
  // Text in a visible colour makes sure that blanking has something to hide and unblanking
  // something to bring back.
  t_.console.Screen().WriteText(16, 4, "W1AW", 0x1F);
  platform::CellGrid before = t_.console.Screen().Snapshot();
  // The edit colour lives in the entry state, not in the screen cells, so comparing snapshots
  // alone would miss it.
  uint8_t edit = entry().edit_attr;
  BlankDisplay(st());
  EXPECT_EQ(t_.console.Screen().Get(16, 4), (platform::Cell{' ', 0}));
  EXPECT_EQ(entry().edit_attr, 0);
  console().Type("x");  // the key that wakes the screen is swallowed
  UnblankDisplay(st());
  EXPECT_EQ(t_.console.Screen().Snapshot(), before);
  EXPECT_EQ(entry().edit_attr, edit);
  EXPECT_EQ(console().KeysLeft(), 0u);
}

TEST_F(EntryScreenTest, DigitalModePreferenceFromTheFskQuestion) {
  Init(true);
  entry().current_field = 3;
  // F4 ends the call field and its dispatch asks the question, so the answer is read in the same
  // pass. The lower-case letter is stored as a capital.
  console().Press(key::F(4)).Type("a");
  Pass();
  EXPECT_EQ(st().config.DigitalModePref, "A");
}

// A mode that neither column shows takes over the first one: FM replaces SSB and the column number
// goes from 2 to 5. CW already stands in the second column, so typing it changes nothing.
TEST_F(EntryScreenTest, ModeColumnFollowsANewMode) {
  Init(false);
  entry().first_mode_column = 2;   // SSB
  entry().second_mode_column = 1;  // CW
  entry().current_field = 8;
  console().Type("fm").Press(key::kEnter);
  Pass();
  EXPECT_EQ(entry().first_mode_column, 5);
  EXPECT_EQ(Cells(48, 20, 3), "FM ");
  EXPECT_EQ(st().config.DefaultMode, "FM ");
  entry().current_field = 8;
  console().Type("cw").Press(key::kEnter);
  Pass();
  EXPECT_EQ(entry().first_mode_column, 5);  // CW has its column already
}

}  // namespace
}  // namespace mx::testing

namespace mx::testing {
namespace {

TEST_F(EntryScreenTest, HelpWindowKeepsTheCountdownAndClockOff) {
  Init(true);
  InstallIdTimer(st());
  ToggleIdTimer(st());
  struct Waiting : display::KeyWaiter {
    EntryScreenTest* test;
    bool suspended = false;
    std::string countdown;
    explicit Waiting(EntryScreenTest* t) : test(t) {}
    platform::KeyWord WaitKey() override {
      test->t_.clock.Advance(3000);  // three seconds pass while HELP.WIN is up
      suspended = test->entry().clock_suspend;
      // Read while the window is still up; a colon here would mean that the countdown had been
      // drawn over the help frame.
      countdown = test->Cells(75, 25, 4);
      return test->t_.keys.WaitKey();
    }
  } waiting(this);
  // Replaces the fixture's spy for the help window; keys still come from the same script.
  st().windows->SetKeyWaiter(&waiting);
  entry().current_field = 3;
  console().Press(platform::key::F(1)).Press(platform::key::kEnter);
  Pass();
  EXPECT_TRUE(waiting.suspended);
  EXPECT_EQ(waiting.countdown.find(':'), std::string::npos);  // the help frame stays whole
  EXPECT_FALSE(entry().clock_suspend);
  EXPECT_EQ(st().id_timer->State().seconds, 57);  // it counted on meanwhile
  t_.clock.Advance(1100);  // 74 ticks in all: four seconds of 18, 19, 18 and 19
  // The countdown is on the screen again, so drawing resumes once the window has closed.
  EXPECT_EQ(Cells(75, 25, 4), "9:55");
}

TEST_F(EntryScreenTest, ForcedMonochromeEditColours) {
  Init(true);
  EXPECT_EQ(entry().normal_attr, 0x1F);
  EXPECT_EQ(entry().edit_attr, (st().config.EditBackground << 4) | st().config.EditForeground);
  st().config.ForceMonochrome = 1;
  // The colours are worked out in Init, so the changed setting needs a second one. The configured
  // edit colours then give way to a fixed 0x70.
  Init(true);
  EXPECT_EQ(entry().edit_attr, 0x70);
}

TEST_F(EntryScreenTest, NameIsEditedInItsPopUpAndShownShort) {
  Init(true);
  entry().current_field = 10;
  struct Peek : display::KeyWaiter {
    EntryScreenTest* test;
    std::string frame_row, cursor;
    explicit Peek(EntryScreenTest* t) : test(t) {}
    platform::KeyWord WaitKey() override {
      // Only the first wait is recorded, when the pop-up has just opened and nothing has been
      // typed. A row's text is never empty after that, so it doubles as the flag.
      if (frame_row.empty()) {
        frame_row = test->Row(6);
        auto cur = test->t_.console.Screen().Cursor();
        cursor = std::to_string(cur.col) + "," + std::to_string(cur.row);
      }
      return test->t_.keys.WaitKey();
    }
  } peek(this);
  // The pop-up's editor reads its keys through this waiter, not through the one the fixed windows
  // use.
  st().idle_read = &peek;
  platform::CellGrid before = t_.console.Screen().Snapshot();
  console().Type("Alexander the Great").Press(platform::key::kEnter);
  Pass();
  EXPECT_EQ(peek.cursor, "43,6");
  // The name is kept at 20 characters, 19 typed and one blank, while the entry row has room for
  // only the first eight.
  EXPECT_EQ(contact().Name(), "Alexander the Great ");
  EXPECT_EQ(Cells(56, 4, 8), "Alexande");
  // The window is gone: apart from the name on the entry row the screen is as before.
  platform::CellGrid after = t_.console.Screen().Snapshot();
  for (int i = 0; i < 80 * 25; ++i) {
    // The grid counts rows from zero, so index 3 is screen row 4.
    if (i / 80 == 3) continue;  // the entry row
    EXPECT_EQ(after[i], before[i]) << i;
  }
}

}  // namespace
}  // namespace mx::testing
