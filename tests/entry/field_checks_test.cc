// The checks made when a field is left with Enter, and the window each failure shows.
#include "base/bytes.h"
#include "entry/field_check.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

TEST_F(EntryScreenTest, EachCheckAndItsWindow) {
  struct {
    int field;
    const char* typed;  // replaces the field by type-over (empty: the field is left as set)
    bool passes;
    const char* window_text;  // seen while the error window waits
  } cases[] = {
      {1, "022993", false, "Date Error"},  // 1993 is no leap year
      {1, "022992", true, nullptr},
      {2, "1275", true, nullptr},  // minutes are not checked on their own
      {2, "2360", false, "Invalid Time"},
      {2, "24", false, "Invalid Time"},  // the two blanks are part of the number
      {3, "w1aw", true, nullptr},
      {3, "w1aw/p", true, nullptr},
      {3, "w1a#", false, "Invalid Call"},
      {3, "ab", true, nullptr},  // too short to be checked
      {4, "599", true, nullptr},
      {5, "59", true, nullptr},  // phone report, third character blank
      {5, "509", false, "Invalid Report"},
      {5, "590", false, "Invalid Report"},
      {5, "159", false, "Invalid Report"},
      {5, "", false, "Invalid Report"},
      {6, "20", true, nullptr},
      {6, "21", false, "Invalid Band"},
      {6, "osc", true, nullptr},
      {7, "14.025", true, nullptr},
      {7, "14.0x", false, "Invalid Frequency"},
      {7, "7x", false, "Invalid Frequency"},
      {8, "cw", true, nullptr},
      {8, "am", false, "Mode Error"},  // AmModeColumn "N"
      {8, "rtt", false, "Mode Error"},
      {9, "100", true, nullptr},
      {9, "1.5", true, nullptr},
      {9, "1kw", false, "Invalid Power"},
      {9, "", false, "Invalid Power"},
      {15, "y", true, nullptr},
      {15, "q", false, "Invalid Entry"},
      {16, "n", true, nullptr},
      {16, "l", false, "Invalid Entry"},  // L is a QSL-sent letter only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " '" + c.typed + "'");
    st().config.DefaultBand = "20 ";  // the band field makes what it accepted the default
    Init(false);
    spy_.seen.clear();
    contact().SetPaddedRstReceived("");
    contact().SetPaddedPower("");
    entry().current_field = c.field;
    if (c.typed[0])
      console().Type(c.typed);
    else
      console().Press(key::kHome);
    console().Press(key::kEnter);
    if (!c.passes) console().Press(platform::KeyForChar(' ')).Press(key::kEsc);
    int exit = 0;
    try {
      exit = RunFieldHandler(st(), c.field);
    } catch (const platform::ScriptEnded&) {
      ADD_FAILURE() << "the field kept waiting for keys";
    }
    EXPECT_EQ(exit, c.passes ? 28 : 1);
    if (c.window_text) {
      EXPECT_TRUE(spy_.Saw(c.window_text));
    } else {
      EXPECT_TRUE(spy_.seen.empty());
    }
    while (console().KeysLeft() > 0) console().TakeKey();
  }
}

TEST_F(EntryScreenTest, AmModeWhenTheAmColumnIsOn) {
  Init(false);
  st().config.AmModeColumn = "Y";
  entry().current_field = 8;
  console().Type("am").Press(key::kEnter);
  EXPECT_EQ(RunFieldHandler(st(), 8), 28);
  EXPECT_EQ(contact().Mode(), "AM ");
}

TEST_F(EntryScreenTest, EnterOnABlankReportSentReturnsToTheCall) {
  Init(true);
  entry().current_field = 4;
  console().Press(key::kEnter);
  Run();
  EXPECT_EQ(entry().current_field, 3);
  EXPECT_TRUE(spy_.seen.empty());
}

TEST_F(EntryScreenTest, ReportSentIsCopiedToReportReceived) {
  Init(true);
  entry().current_field = 4;
  console().Type("579").Press(key::kEnter);
  Pass();
  EXPECT_EQ(contact().RstReceived(), "579");
  EXPECT_EQ(Cells(32, 4, 3), "579");
  EXPECT_EQ(entry().current_field, 5);
}

TEST_F(EntryScreenTest, BlankQslLetterBecomesNInTheEntryButNotInAStoredCopy) {
  Init(true);
  contact().SetQslSent(" ");
  entry().current_field = 15;
  console().Press(key::kEnter);
  EXPECT_EQ(RunFieldHandler(st(), 15), 28);
  EXPECT_EQ(contact().QslSent(), "N");
  EXPECT_EQ(Cells(77, 4, 1), " ");  // not redrawn (the hold flag is clear)
  ContactRecord copy = contact();
  copy.SetQslReceived(" ");
  contact().SetQslReceived(" ");
  EXPECT_TRUE(CheckField(st(), 16, 0, 28, copy));
  EXPECT_EQ(copy.QslReceived(), " ");
  EXPECT_EQ(contact().QslReceived(), "N");
}

TEST_F(EntryScreenTest, FailedCheckKeepsTheCursorInTheField) {
  Init(false);
  entry().current_field = 2;
  console().Type("2400").Press(key::kEnter).Press(key::kEnter);  // the second Enter closes TIME.WIN
  console().Type("2359").Press(key::kEnter);
  EXPECT_EQ(RunFieldHandler(st(), 2), 28);
  EXPECT_EQ(contact().Time(), "2359");
  EXPECT_EQ(spy_.seen.size(), 1u);
}

}  // namespace
}  // namespace mx::testing

namespace mx::testing {
namespace {

// Reports by the kind of mode: every mode takes an RST; a digital mode also takes a
// signal-to-noise figure with its sign, typed into the report field. Autopilot is on, so the
// row's mode is settled before its reports.
TEST_F(EntryScreenTest, ReportsByModeKind) {
  struct {
    const char* mode;
    const char* typed;
    bool passes;
  } cases[] = {
      {"CW ", "599", true}, {"CW ", "+03", false},  // the sign is not typed: "03" is no RST
      {"SSB", "59", true},  {"SSB", "-10", false}, {"TTY", "599", true},
      {"FT8", "-15", true}, {"FT8", "+03", true},  {"JT6", "-28", true},
      {"FT8", "+40", true}, {"FT8", "-31", false}, {"FT8", "+41", false},
      {"FT8", "599", true}, {"FT8", "-", false},   {"FT4", "+00", true},
      {"JT6", "-5", true},  {"PSK", "599", true},  {"OLV", "-05", true},
      {"MFS", "5-5", true},  // a sign only in the first place: "55"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " '" + c.typed + "'");
    Init(true);
    spy_.seen.clear();
    contact().SetPaddedMode(c.mode);
    entry().current_field = 5;
    console().Type(c.typed).Press(key::kEnter);
    if (!c.passes) console().Press(platform::KeyForChar(' ')).Press(key::kEsc);
    int exit = 0;
    try {
      exit = RunFieldHandler(st(), 5);
    } catch (const platform::ScriptEnded&) {
      ADD_FAILURE() << "the field kept waiting for keys";
    }
    EXPECT_EQ(exit, c.passes ? 28 : 1);
    EXPECT_EQ(spy_.Saw("Invalid Report"), !c.passes);
    while (console().KeysLeft() > 0) console().TakeKey();
  }
}

// With Autopilot off the mode field comes after the reports: an FT8 contact on a row that
// shows SSB takes its dB reports, and the mode the row ends with decides. A dB report left on
// an SSB or CW contact shows the report error and sends the cursor back to the report sent.
TEST_F(EntryScreenTest, ReportsTypedBeforeTheModeAreCheckedAgainstTheFinalMode) {
  struct {
    const char* shown_mode;
    const char* sent;
    const char* typed_mode;
    bool fits;
  } cases[] = {
      {"SSB", "-10", "ft8", true}, {"CW ", "+03", "js8", true},  {"SSB", "59", "ssb", true},
      {"FT8", "-15", "ft4", true}, {"SSB", "-10", "ssb", false}, {"FT8", "-07", "cw", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown_mode) + " '" + c.sent + "' " + c.typed_mode);
    st().config.DefaultBand = "20 ";
    Init(false);
    spy_.seen.clear();
    contact().SetPaddedMode(c.shown_mode);
    contact().SetPaddedBand("20 ");
    contact().SetPaddedFreq("14.074");
    entry().current_field = 4;
    console().Type(c.sent).Press(key::kEnter);
    console().Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);  // received, band, freq
    console().Type(c.typed_mode).Press(key::kEnter);
    if (!c.fits) console().Press(platform::KeyForChar(' '));  // closes REPORT.WIN
    Run();
    EXPECT_EQ(spy_.Saw("Invalid Report"), !c.fits);
    EXPECT_EQ(TrimRight(contact().RstSent()), c.sent);
    EXPECT_EQ(TrimRight(contact().RstReceived()), c.sent);
    EXPECT_EQ(entry().current_field, c.fits ? 9 : 4);  // the power field, or back to the report
    while (console().KeysLeft() > 0) console().TakeKey();
  }
}

TEST_F(EntryScreenTest, DigitalModesAreModesOfTheLogAndListedBesideTheModeError) {
  Init(false);
  entry().current_field = 8;
  console().Type("ft8").Press(key::kEnter);
  EXPECT_EQ(RunFieldHandler(st(), 8), 28);
  EXPECT_EQ(contact().Mode(), "FT8");
  spy_.seen.clear();
  const std::string row8 = console().Screen().RowText(8);
  console().Type("ft9").Press(key::kEnter).Press(platform::KeyForChar(' ')).Press(key::kEsc);
  EXPECT_EQ(RunFieldHandler(st(), 8), 1);
  EXPECT_EQ(console().Screen().RowText(8), row8);  // both windows are gone
  // While MODEERR.WIN waits, the table's modes stand beside it; one key closes both.
  EXPECT_TRUE(spy_.Saw("Mode Error"));
  EXPECT_TRUE(spy_.Saw("Digital Modes"));
  EXPECT_TRUE(spy_.Saw("FT4 FT4"));
  EXPECT_TRUE(spy_.Saw("OLV Olivia"));
}

}  // namespace
}  // namespace mx::testing
