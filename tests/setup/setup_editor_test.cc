#include "setup/setup_editor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/unwind.h"
#include "config/default_config.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "setup/radio_models.h"
#include "setup_test_util.h"

namespace mx {
namespace {

namespace key = platform::key;

// Keeps the screen as it was at each wait for a key, so a test sees windows that are gone
// by the time the script ends.
class ScreenRecorder : public display::KeyWaiter {
 public:
  ScreenRecorder(platform::Console& console, display::KeyWaiter& inner)
      : console_(console), inner_(inner) {}
  platform::KeyWord WaitKey() override {
    std::string dump;
    for (int r = 1; r <= platform::kScreenRows; ++r) dump += console_.Screen().RowText(r) + "\n";
    screens.push_back(dump);
    return inner_.WaitKey();
  }
  std::vector<std::string> screens;

 private:
  platform::Console& console_;
  display::KeyWaiter& inner_;
};

// The editor over a scratch CONFIG.REC (the defaults, or what a test wrote) on a fake console.
class SetupEditorTest : public ::testing::Test {
 protected:
  SetupEditorTest() : console_(clock_), waiter_(console_), keys_(console_, waiter_) {
    path_ = dir_.File("CONFIG.REC");
  }

  void WriteRecord(const ConfigRecord& c) {
    auto bytes = EncodeConfig(c);
    ASSERT_TRUE(fs_.WriteAllAtomic(path_, bytes).ok());
  }
  // Opens the file, runs the script and returns the outcome.
  SetupOutcome Run() {
    EXPECT_TRUE(OpenSetup(fs_, path_, 5, &doc_).ok());
    SetupEditor editor(console_, keys_, fs_, doc_);
    return editor.Run();
  }
  ConfigRecord Saved() {
    ConfigRecord c;
    EXPECT_TRUE(LoadConfiguration(fs_, path_, &c).ok());
    return c;
  }
  std::string Row(int row) { return console_.Screen().RowText(row); }
  void Down(int n) {
    for (int i = 0; i < n; ++i) console_.Press(key::kDown);
  }

  testing::TempDir dir_;
  platform::PosixFileSystem fs_;
  platform::FakeClock clock_;
  platform::FakeConsole console_;
  SetupKeyWaiter waiter_;
  ScreenRecorder keys_;
  std::string path_;
  SetupDocument doc_;
};

TEST_F(SetupEditorTest, AChangedFieldIsSavedWithF10AndReadBack) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  // Radio page: port 1 becomes 3; Station page: the call.
  console_.Type("W1AW").Press(key::kEnter);
  for (int i = 0; i < 5; ++i) console_.Press(key::kPgDn);
  Down(2);
  console_.Type("3").Press(key::kEnter).Press(key::F(10)).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  ConfigRecord c = Saved();
  EXPECT_EQ(c.RadioPort, 3);
  EXPECT_EQ(c.RadioBaud, 4800);  // the rest as it was
  StationSettings settings;
  ASSERT_TRUE(ReadStationSettings(fs_, dir_.File("MARANTIX.INI"), &settings).ok());
  EXPECT_EQ(settings.call, std::optional<std::string>("W1AW"));
}

TEST_F(SetupEditorTest, ARefusedValueKeepsTheCursorThereWithTheMessageBesideIt) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 5; ++i) console_.Press(key::kPgDn);
  Down(4);  // Radio page, parity
  console_.Type("7").Press(key::kEnter);
  console_.Press(key::kBackspace).Type("2").Press(key::kEnter);  // corrected in place
  console_.Press(key::F(10)).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  EXPECT_EQ(Saved().RadioParity, 2);
  EXPECT_GE(console_.bells(), 1);  // the error beep is on in the defaults
}

TEST_F(SetupEditorTest, TheMessageIsShownNextToTheField) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 5; ++i) console_.Press(key::kPgDn);
  Down(4);
  console_.Type("7").Press(key::kEnter);
  EXPECT_THROW(Run(), platform::ScriptEnded);
  EXPECT_NE(Row(8).find("a whole number from 0 to 4"), std::string::npos) << Row(8);
  EXPECT_NE(Row(23).find("Parity (0-4): a whole number from 0 to 4"), std::string::npos);
  ConfigRecord c = Saved();
  EXPECT_EQ(c.RadioParity, 0);  // nothing written
}

TEST_F(SetupEditorTest, EscAsksBeforeDiscardingChanges) {
  ConfigRecord original = DefaultConfig({41.714775, -72.72726}, 5);
  WriteRecord(original);
  console_.Press(key::kDown).Type("10").Press(key::kEnter);  // latitude
  console_.Press(key::kEsc).Type("N");                       // stays
  console_.Press(key::kEsc).Type("Y");                       // leaves
  EXPECT_EQ(Run(), SetupOutcome::kDiscarded);
  EXPECT_NE(keys_.screens.back().find("Leave without saving?"), std::string::npos);
  EXPECT_NEAR(Saved().StationLatitude, 41.714775, 1e-6);
}

TEST_F(SetupEditorTest, EscWithoutChangesLeavesAtOnce) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  console_.Press(key::kDown).Press(key::kDown).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

TEST_F(SetupEditorTest, F1ExplainsTheFieldUnderTheCursor) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  Down(6);  // hours to add to local time
  console_.Press(key::F(1));
  EXPECT_THROW(Run(), platform::ScriptEnded);
  const std::string& screen = keys_.screens.back();  // waiting in the help window
  EXPECT_NE(screen.find("Hours to add to local time"), std::string::npos);
  EXPECT_NE(screen.find("-(value + 24)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press any key to continue"), std::string::npos) << screen;
}

// F2 lists radios by make and model; the one chosen fills family, rate, format, terminator,
// variant and the CI-V address (over the one of a radio used before), and the status line says
// what was set.
TEST_F(SetupEditorTest, ARadioChosenByMakeAndModelFillsTheRadioPage) {
  ConfigRecord c = DefaultConfig({41.714775, -72.72726}, 5);
  c.RadioVariant = 1;
  WriteRecord(c);
  {
    std::ofstream ini(dir_.File("MARANTIX.INI"));
    ini << "civ_address = A2\n";  // an IC-9700 before
  }
  std::span<const RadioModel> models = RadioModels();
  size_t at = 0;
  while (std::string(models[at].model) != "IC-7300") ++at;
  for (int i = 0; i < 5; ++i) console_.Press(key::kPgDn);
  console_.Press(key::kDown).Press(key::F(2)).Press(key::kHome);
  Down(static_cast<int>(at));
  console_.Press(key::kEnter).Press(key::F(10)).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  std::string list;  // the list as first drawn
  for (const std::string& screen : keys_.screens)
    if (list.empty() && screen.find("Radio by make and model") != std::string::npos) list = screen;
  EXPECT_NE(list.find("Kenwood TS-590S, TS-590SG"), std::string::npos) << list;
  const std::string told = "IC-7300: family D, 19200 8N1, CI-V address 94";
  bool said = false;
  for (const std::string& screen : keys_.screens)
    said = said || screen.find(told) != std::string::npos;
  EXPECT_TRUE(said) << "the status line never said: " << told;
  ConfigRecord saved = Saved();
  EXPECT_EQ(saved.RadioFamily, "D");
  EXPECT_EQ(saved.RadioBaud, 19200);
  EXPECT_EQ(saved.RadioParity, 0);
  EXPECT_EQ(saved.RadioStopBits, 1);
  EXPECT_EQ(saved.RadioTerminator, 0xFD);
  EXPECT_EQ(saved.RadioVariant, 0);
  EXPECT_EQ(saved.RadioPort, c.RadioPort);
  StationSettings settings;
  ASSERT_TRUE(ReadStationSettings(fs_, dir_.File("MARANTIX.INI"), &settings).ok());
  EXPECT_EQ(settings.civ_address, 0x94);
  EXPECT_NE(Row(5).find("addressed-frame family, address 94"), std::string::npos) << Row(5);
}

// Any other radio: the list's last entry leads to the families by protocol kind.
TEST_F(SetupEditorTest, TheRadioFamilyIsChosenFromTheListOfProtocolKinds) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 5; ++i) console_.Press(key::kPgDn);
  console_.Press(key::kDown).Press(key::F(2)).Press(key::kEnd).Press(key::kEnter);
  for (int i = 0; i < 3; ++i) console_.Press(key::kDown);  // A -> D
  console_.Press(key::kEnter).Press(key::kEnter).Press(key::F(10)).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  EXPECT_EQ(Saved().RadioFamily, "D");
  EXPECT_NE(Row(5).find("addressed-frame family, address 1E"), std::string::npos) << Row(5);
}

TEST_F(SetupEditorTest, SavingChecksEveryFieldAndGoesToTheFirstRefusedOne) {
  ConfigRecord c = DefaultConfig({41.714775, -72.72726}, 5);
  c.TncPort = 7;  // written by something else: the logger could not open it
  WriteRecord(c);
  console_.Press(key::F(10));
  EXPECT_THROW(Run(), platform::ScriptEnded);
  EXPECT_NE(Row(2).find("TNC/Spots"), std::string::npos);
  EXPECT_NE(Row(23).find("Not saved: Serial port (1-4)"), std::string::npos) << Row(23);
  EXPECT_EQ(Saved().TncPort, 7);
  // The cursor waits in that field.
  EXPECT_EQ(console_.Screen().Cursor().row, 5);
  EXPECT_EQ(console_.Screen().Cursor().col, 28);
}

TEST_F(SetupEditorTest, DownAndUpKeepToTheColumnOfTheSpotGrid) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 6; ++i) console_.Press(key::kPgDn);
  Down(12);                            // past the left column to 160 m CW
  console_.Press(key::kTab);           // 160 m SSB
  Down(2);                             // 40 m SSB
  console_.Press(key::kUp).Type("N");  // 80 m SSB
  console_.Press(key::kEnter).Press(key::F(10)).Press(key::kEsc);
  EXPECT_EQ(Run(), SetupOutcome::kLeft);
  ConfigRecord c = Saved();
  EXPECT_EQ(c.SpotAlert(2, 2), "N");
  EXPECT_EQ(c.SpotAlert(2, 1), "Y");
  EXPECT_EQ(c.SpotAlert(1, 2), "Y");
  EXPECT_EQ(c.SpotAlert(3, 2), "Y");
}

TEST_F(SetupEditorTest, AQuitRequestEndsTheEditorWithoutSaving) {
  ConfigRecord original = DefaultConfig({41.714775, -72.72726}, 5);
  WriteRecord(original);
  console_.Press(key::kDown).Type("10").Press(key::kEnter);
  console_.QuitWhenScriptEnds();  // as a SIGTERM would
  EXPECT_THROW(Run(), QuitRequested);
  EXPECT_EQ(EncodeConfig(Saved()), EncodeConfig(original));
}

TEST_F(SetupEditorTest, AMonochromeScreenEditsBlackOnWhite) {
  platform::FakeConsole mono(clock_, /*monochrome=*/true);
  SetupKeyWaiter keys(mono);
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  ASSERT_TRUE(OpenSetup(fs_, path_, 5, &doc_).ok());
  SetupEditor editor(mono, keys, fs_, doc_);
  for (int i = 0; i < 3; ++i) mono.Press(key::kPgDn);
  EXPECT_THROW(editor.Run(), platform::ScriptEnded);
  EXPECT_EQ(mono.Screen().Get(34, 4).attr, 0x70);   // the field being edited
  EXPECT_EQ(mono.Screen().Get(17, 11).attr, 0x70);  // the sample follows the screen
  EXPECT_EQ(mono.Screen().Get(3, 4).attr, 0x07);    // a label
}

TEST_F(SetupEditorTest, TheColourSampleFollowsTheDigitsAsTheyAreTyped) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 3; ++i) console_.Press(key::kPgDn);
  console_.Type("9");  // not yet left: the sample already shows light blue on red
  EXPECT_THROW(Run(), platform::ScriptEnded);
  EXPECT_EQ(console_.Screen().Get(17, 11).attr, 0x49);
  EXPECT_EQ(doc_.model.config.EditForeground, 14);  // taken only when the field is left
}

TEST_F(SetupEditorTest, TheScreenPageShowsTheChosenColours) {
  WriteRecord(DefaultConfig({41.714775, -72.72726}, 5));
  for (int i = 0; i < 3; ++i) console_.Press(key::kPgDn);
  console_.Type("15").Press(key::kEnter).Type("2").Press(key::kEnter);
  EXPECT_THROW(Run(), platform::ScriptEnded);
  EXPECT_EQ(console_.Screen().Get(17, 11).ch, 'W');
  EXPECT_EQ(console_.Screen().Get(17, 11).attr, 0x2F);  // white on green
  EXPECT_NE(Row(4).find("white"), std::string::npos);
}

}  // namespace
}  // namespace mx
