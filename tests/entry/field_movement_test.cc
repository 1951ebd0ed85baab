// Field movement on the entry row: the next/previous keys, the fields Autopilot passes over,
// the save position, and the jump keys with their return field.
#include "entry/command_keys.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"

namespace mx::testing {
namespace {

namespace key = platform::key;
using platform::AltKey;
using platform::CtrlKey;

// Puts the entry on a numbered field, feeds it scripted keys and checks where it ends up. A test
// calls Init with the Autopilot setting, sets current_field, queues keys on the console and lets
// Run or Pass work them off. Run serves where only the end state counts, Pass where the state
// between two steps is checked too. Jumps also use return_field, which holds the way back, and the
// visit flags, which must be clear again afterwards.
TEST_F(EntryScreenTest, MovementTable) {
  struct {
    const char* name;
    bool autopilot;
    // Fields are numbered from 1: date, time, call, report sent, report received, band, frequency,
    // mode, power, name, location, two address lines, remarks, QSL sent and QSL received (16). The
    // save position is 17.
    int start;
    platform::KeyWord key;
    int expected;
  } cases[] = {
      {"Tab on the call", true, 3, key::kTab, 4},
      {"Shift-Tab on the call passes the save position", true, 3, key::kShiftTab, 16},
      {"Shift-Tab on the name skips band..power", true, 10, key::kShiftTab, 5},
      {"Tab on report received skips band..power", true, 5, key::kTab, 10},
      {"Tab on the location skips address and remarks", true, 11, key::kTab, 15},
      {"Shift-Tab on QSL sent skips address and remarks", true, 15, key::kShiftTab, 11},
      {"Tab on QSL received wraps past date and time", true, 16, key::kTab, 3},
      {"Shift-Tab on the date wraps to QSL received", false, 1, key::kShiftTab, 16},
      {"Tab on QSL received wraps to the date", false, 16, key::kTab, 1},
      {"Tab on report received edits the band", false, 5, key::kTab, 6},
      {"PgUp is next field", false, 2, key::kPgUp, 3},
      {"Ctrl-Right is next field", false, 2, key::kCtrlRight, 3},
      {"Ctrl-F is next field", false, 2, CtrlKey('F'), 3},
      {"PgDn is previous field", false, 3, key::kPgDn, 2},
      {"Ctrl-Left is previous field", false, 3, key::kCtrlLeft, 2},
      {"Ctrl-A is previous field", false, 3, CtrlKey('A'), 2},
      {"Shift-Tab on QSL sent skips address (off)", false, 15, key::kShiftTab, 11},
      {"a key that is no command edits the field again", false, 3, key::F(6), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Init chooses a starting field itself, 3 or 1, so the case's own start has to be set after
    // it.
    Init(c.autopilot);
    entry().current_field = c.start;
    console().Press(c.key);
    Run();
    EXPECT_EQ(entry().current_field, c.expected);
  }
}

TEST_F(EntryScreenTest, AutopilotStartsOnTheCallSignAndOffOnTheDate) {
  Init(true);
  Run();
  EXPECT_EQ(entry().current_field, 3);
  // The second Init works on the same entry, still on field 3, and so shows that the field is set
  // anew and not kept.
  Init(false);
  Run();
  EXPECT_EQ(entry().current_field, 1);
}

TEST_F(EntryScreenTest, CallSignInCapitalsAndEscEndsWithCodeOne) {
  Init(true);
  entry().current_field = 3;
  console().Type("w1aw").Press(key::kTab);
  EXPECT_EQ(Pass(), 15);
  // The call is stored blank-padded to 11 characters, and the row shows the same 11.
  EXPECT_EQ(contact().Call(), "W1AW       ");
  EXPECT_EQ(Cells(16, 4, 11), "W1AW       ");
  console().Type("K").Press(key::kEsc);
  EXPECT_EQ(Pass(), 1);
  // Tab had moved on from 3 to 4; Esc ends the pass without moving further.
  EXPECT_EQ(entry().current_field, 4);
  EXPECT_EQ(contact().RstSent(), "   ");  // "K" is no digit
}

TEST_F(EntryScreenTest, JumpKeysComeBackToWhereTheyWerePressed) {
  struct {
    const char* name;
    bool autopilot;
    int start;
    platform::KeyWord jump;
    const char* typed;  // into the target field, then Enter
    int target;
    // Equals start except for the date with Autopilot off: return_field still holds 1 after the
    // jump, yet the entry comes back to 2.
    int back_to;
  } cases[] = {
      {"Alt-B on the call", true, 3, AltKey('B'), "40", 6, 3},
      {"Alt-M on the call", true, 3, AltKey('M'), "cw", 8, 3},
      {"Alt-P on the name", true, 10, AltKey('P'), "5", 9, 10},
      {"Alt-S on the call edits address line 1 only", true, 3, AltKey('S'), "Main St", 12, 3},
      {"Alt-R on QSL sent", true, 15, AltKey('R'), "nice", 14, 15},
      {"Alt-B on the date comes back to the time", false, 1, AltKey('B'), "20", 6, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Init(c.autopilot);
    contact().SetCall("W1AW");
    entry().current_field = c.start;
    console().Press(c.jump);
    Pass();
    EXPECT_EQ(entry().current_field, c.target);
    EXPECT_EQ(entry().return_field, c.start);
    console().Type(c.typed).Press(key::kEnter);
    Pass();
    EXPECT_EQ(entry().current_field, c.back_to);
    // Zero means no return is pending.
    EXPECT_EQ(entry().return_field, 0);
    EXPECT_EQ(entry().visit, (std::array<bool, 6>{}));
  }
}

TEST_F(EntryScreenTest, VisitFlagEditsAnAutopilotFieldOnce) {
  Init(true);
  entry().current_field = 3;
  console().Type("W1AW").Press(AltKey('B')).Type("15").Press(key::kEnter);
  Run();
  EXPECT_EQ(contact().Band(), "15 ");
  EXPECT_EQ(st().config.DefaultBand, "15 ");
  // Entering the band also fills the frequency from the configured table, cut to six characters.
  EXPECT_EQ(contact().Freq(), st().config.BandFreqs[6].substr(0, 6));
  // Later passes skip the band again.
  entry().current_field = 5;
  console().Press(key::kTab);
  Run();
  EXPECT_EQ(entry().current_field, 10);
}

TEST_F(EntryScreenTest, SaveQuestionOnlyAfterEnter) {
  Init(false);
  // Tab from 16 goes round to 1 without stopping on 17; Enter on this same field is what leads to
  // the save question.
  entry().current_field = 16;
  console().Press(key::kTab);
  Run();
  EXPECT_EQ(entry().current_field, 1);
  EXPECT_TRUE(spy_.seen.empty());
}

}  // namespace
}  // namespace mx::testing
