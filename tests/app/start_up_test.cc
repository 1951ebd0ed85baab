/*
 * Runs the whole program start through RunMarantix against a prepared station directory and a
 * scripted console. Keys are queued before the run, since the call returns only when the program
 * ends. The results are then read from the returned outcome, the screen left behind, the directory
 * and the station's state. The failure tests build a station of their own so that they can spoil
 * one file first. The others share a fixture whose directory is ready to start.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/idle.h"
#include "base/unwind.h"
#include "config/default_config.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "test_station.h"

namespace mx::app {
namespace {

using platform::key::kEsc;

// Truncates what is there, so a test can write CONFIG.REC a second time over the one from
// PrepareStation. Callers join the directory and the name directly, so the directory has to end in
// a separator.
void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A station directory with the program, a default configuration and two small country
// tables; the start-up arguments point at it.
StartArgs PrepareStation(testing::TestStation& t) {
  WriteFile(t.dir + "marantix", std::vector<uint8_t>{});
  auto config = EncodeConfig(DefaultConfig({41.714775, -72.727260}, 5));
  WriteFile(t.dir + "CONFIG.REC", config);
  // Two records of 294 bytes, 588 in all. Only the first gets a name, at offset 6: a length byte
  // of 3 and then the letters. Copying four bytes leaves out the literal's closing zero.
  std::vector<uint8_t> countries(2 * 294, 0);
  const char name[] = "\x03USA";
  std::copy(name, name + 4, countries.begin() + 6);
  WriteFile(t.dir + "COUNTRY.PBF", countries);
  WriteFile(t.dir + "ASSIGN.PBF", std::vector<uint8_t>(14400, 0));
  StartArgs args;
  args.start_path = t.dir + "marantix";
  args.cwd = t.dir;
  return args;
}

// Rows count from 1. Each row is searched by itself, so a text that wraps onto a second row is not
// found.
bool ScreenShows(testing::TestStation& t, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (t.console.Screen().RowText(r).find(text) != std::string::npos) return true;
  return false;
}

class StartUpTest : public ::testing::Test {
 protected:
  // PrepareStation needs a finished station, which holds because t is declared before args and
  // members are built in that order.
  StartUpTest() : args(PrepareStation(t)) {}
  void WriteConfig(const ConfigRecord& c) {
    auto bytes = EncodeConfig(c);
    WriteFile(t.dir + "CONFIG.REC", bytes);
  }
  RunOutcome Run() { return RunMarantix(*t.station, args, duties); }
  // The qualified name is needed: inside the class the member hides the free function of the same
  // name.
  bool ScreenShows(const std::string& text) { return app::ScreenShows(t, text); }

  testing::TestStation t;
  IdleDuties duties;
  StartArgs args;
};

TEST(StartUpFailure, AMissingFileEndsTheStartWithItsLine) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {{"CONFIG.REC", "Config.rec is missing"},
                        {"COUNTRY.PBF", "Country.pbf is missing"},
                        {"ASSIGN.PBF", "Assign.pbf is missing"}};
  for (const auto& c : cases) {
    // A new station for each case, so the file removed for one case is present again for the next.
    testing::TestStation t;
    StartArgs args = PrepareStation(t);
    std::remove((t.dir + c.file).c_str());
    IdleDuties duties;
    t.console.Type(" ");  // past the logo
    RunOutcome out = RunMarantix(*t.station, args, duties);
    EXPECT_EQ(out.exit_code, 1) << c.file;  // a failure, for whoever started it
    ASSERT_FALSE(out.lines.empty()) << c.file;
    EXPECT_EQ(out.lines.back(), c.line);
    EXPECT_TRUE(ScreenShows(t, c.line)) << c.file;
    EXPECT_FALSE(t.fs.Exists(t.dir + "MARANTIX.DAT")) << "nothing of the log is made: " << c.file;
  }
}

TEST(StartUpFailure, ABadSettingsLineEndsTheStartNamingIt) {
  testing::TestStation t;
  StartArgs args = PrepareStation(t);
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the run reads it. The first line is acceptable and the second is not, 70000 being above 65535,
  // so the message has to carry the number 2.
  std::ofstream(t.dir + "MARANTIX.INI") << "call = W1AW\nwsjtx_port = 70000\n";
  IdleDuties duties;
  t.console.Type(" ");
  RunOutcome out = RunMarantix(*t.station, args, duties);
  // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
  // number.
  ASSERT_GE(out.lines.size(), 2u);
  EXPECT_EQ(out.exit_code, 1);
  const std::string line =
      "MARANTIX.INI line 2: wsjtx_port wants a port number from 0 (off) to 65535";
  EXPECT_EQ(out.lines[out.lines.size() - 2], line);
  EXPECT_TRUE(ScreenShows(t, line));
  EXPECT_FALSE(t.fs.Exists(t.dir + "MARANTIX.DAT")) << "nothing of the log is made";
}

// FILEERR.WIN is seen before the end: it stays until a key is pressed, or for a few seconds
// when nobody presses one.
TEST(StartUpFailure, TheFileErrorWindowStaysUntilAKeyOrAFewSeconds) {
  struct Case {
    // Times are on the station's clock, with 100 ms of slack. A key queued after a pause of 1000
    // ms ends the wait at about 1000, and without one it lasts about 5000.
    bool key;
    int64_t min_ms, max_ms;
  } cases[] = {{true, 1000, 1100}, {false, 5000, 5100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? "key" : "no key");
    testing::TestStation t;
    StartArgs args = PrepareStation(t);
    std::remove((t.dir + "ASSIGN.PBF").c_str());
    IdleDuties duties;
    t.console.Type(" ");  // past the logo
    if (c.key) t.console.Pause(1000).Type("x");
    bool window_seen = false;
    // Looks at each screen as it is presented, because the window need not be on the last one.
    // Title and message must be up together to count.
    t.console.on_present = [&](const platform::ScreenBuffer&) {
      if (ScreenShows(t, "File Open Error") && ScreenShows(t, "Assign.pbf is missing"))
        window_seen = true;
    };
    const int64_t start = t.clock.MonotonicMs();
    RunOutcome out = RunMarantix(*t.station, args, duties);
    const int64_t waited = t.clock.MonotonicMs() - start;
    EXPECT_EQ(out.lines.back(), "Assign.pbf is missing");
    EXPECT_TRUE(window_seen);
    // Nothing left over means that the window itself took the "x".
    EXPECT_EQ(t.console.KeysLeft(), 0u);
    EXPECT_GE(waited, c.min_ms);
    EXPECT_LE(waited, c.max_ms);
  }
}

TEST_F(StartUpTest, MissingTotalsFileIsCreatedAndAnEmptyLogMade) {
  // The space passes the logo, Esc asks about leaving and Y confirms it.
  t.console.Type(" ").Press(kEsc).Type("Y");
  RunOutcome out = Run();
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_TRUE(out.lines.empty());
  std::vector<uint8_t> totals;
  ASSERT_TRUE(t.fs.ReadAll(t.dir + "MASTOTL.PBF", &totals).ok());
  EXPECT_EQ(totals, std::vector<uint8_t>(2080, 0));
  EXPECT_TRUE(t.fs.Exists(t.dir + "MARANTIX.DAT"));
}

TEST_F(StartUpTest, EscThenNReturnsToTheSameFieldAndEscThenYEnds) {
  // Autopilot is on at start, so the cursor begins on the call-sign field.
  t.console.Type(" ").Press(kEsc).Type("N").Type("W1AW").Press(kEsc).Type("x").Press(kEsc).Type(
      "y");
  // The "x" after the second Esc must not end the run, or keys would be left over. The lower-case
  // "y" after the third one must.
  RunOutcome out = Run();
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  // The call is padded to its field width, so only its first four characters are compared.
  EXPECT_EQ(t.station->contact.Call().substr(0, 4), "W1AW");
  EXPECT_EQ(t.station->entry.current_field, 3);
  // The exit handler closed the log: another program may open it now.
  LogStore again(t.fs, t.dir + "MARANTIX");
  std::string message;
  EXPECT_TRUE(again.Lock(&message)) << message;
}

TEST_F(StartUpTest, ATerminationRequestEndsThroughTheExitHandler) {
  t.console.Type(" ").Type("W1AW").QuitWhenScriptEnds();
  // The request leaves RunMarantix as an exception, so there is no outcome to examine and the
  // checks turn to the station and the log's lock.
  EXPECT_THROW(Run(), QuitRequested);
  EXPECT_EQ(t.station->log, nullptr) << "the exit handler closed the log";
  LogStore again(t.fs, t.dir + "MARANTIX");
  std::string message;
  EXPECT_TRUE(again.Lock(&message)) << message;
}

TEST_F(StartUpTest, WithAutopilotOffTheCursorStartsOnTheDate) {
  // The same defaults as PrepareStation used, with one setting changed, written before Run so that
  // the start reads it.
  ConfigRecord c = DefaultConfig({41.714775, -72.727260}, 5);
  c.AutopilotOffAtStart = 1;
  WriteConfig(c);
  t.console.Type(" ").Press(kEsc).Type("Y");
  Run();
  EXPECT_EQ(t.station->entry.current_field, 1);
  EXPECT_FALSE(t.station->entry.autopilot);
}

TEST_F(StartUpTest, TheLogoWaitsForAKeyAndShowsTheVersion) {
  t.console.Type(" ").Press(kEsc).Type("Y");
  Run();
  EXPECT_TRUE(ScreenShows("CONTACT ENTRY"));
  EXPECT_TRUE(ScreenShows("Marantix Version 2.01"));
}

}  // namespace
}  // namespace mx::app
