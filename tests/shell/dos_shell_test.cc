/*
 * Runs the shell command and the external program command of a test station against a fake process
 * runner, so that no real program is started. The fixture draws a small entry screen and puts the
 * runner into the station; a test then sets what the runner answers or does meanwhile, makes the
 * call, and compares the screen, the entry state and the recorded runner calls. The last test
 * needs no station and checks the status lines as plain text.
 */
#include "shell/dos_shell.h"

#include <gtest/gtest.h>

#include <fstream>

#include "clock/id_timer.h"
#include "platform/process_runner.h"
#include "test_station.h"

namespace mx {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  // Call, cursor, field and colours get values that differ from an empty screen, so a part that is
  // not restored shows up in the comparisons.
  ShellTest() {
    t.station->processes = &runner;
    auto& screen = t.console.Screen();
    screen.WriteText(1, 1, "CONTACT ENTRY", 0x1E);
    screen.WriteText(16, 4, "W1AW", 0x4E);
    screen.SetCursor(20, 4);
    t.station->contact.SetCall("W1AW");
    t.station->entry.current_field = 3;
    InstallIdTimer(*t.station);
  }
  testing::TestStation t;
  platform::FakeProcessRunner runner;
};

TEST_F(ShellTest, TheEntryComesBackAsItWasWithAutopilotAndUtcRestored) {
  struct Case {
    bool autopilot, utc;
  };
  // One station serves all four rounds, so its counts add up: suspends are compared with the value
  // before the round, and the runner ends with four calls.
  for (const Case c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    t.station->entry.autopilot = c.autopilot;
    t.station->entry.utc = c.utc;
    platform::CellGrid before = t.console.Screen().Snapshot();
    bool autopilot_during = true, utc_during = true;
    // The flags are cleared just for the run, so they can be seen only from inside it. Both
    // captured values start as true, which makes the test fail if the callback is never reached.
    runner.set_during_run([&] {
      autopilot_during = t.station->entry.autopilot;
      utc_during = t.station->entry.utc;
    });
    int suspends = t.console.suspends();
    DosShell(*t.station);
    EXPECT_FALSE(autopilot_during);
    EXPECT_FALSE(utc_during);
    EXPECT_EQ(t.station->entry.autopilot, c.autopilot);
    EXPECT_EQ(t.station->entry.utc, c.utc);
    EXPECT_EQ(t.console.suspends(), suspends + 1);
    EXPECT_EQ(t.console.resumes(), t.console.suspends());
    EXPECT_EQ(t.console.Screen().Snapshot(), before) << "the screen before the shell";
    EXPECT_EQ(t.console.Screen().Cursor().col, 20);
    EXPECT_EQ(t.station->entry.current_field, 3);
    EXPECT_EQ(t.station->contact.Call(), "W1AW");
    EXPECT_EQ(t.station->entry.idle_counter + 1, t.station->entry.idle_threshold)
        << "the clock refills at the next idle pass";
  }
  ASSERT_EQ(runner.calls().size(), 4u);
  EXPECT_TRUE(runner.calls()[0].shell);
}

TEST_F(ShellTest, TheIdTimerRestartsItsCountdownAfterTheShell) {
  ToggleIdTimer(*t.station);
  // Had the 30 seconds before the shell and the 5 inside it still counted, the row would show a
  // time about 35 seconds lower, near 9:23.
  t.clock.Advance(30000);  // half a minute into the countdown
  runner.set_during_run([&] { t.clock.Advance(5000); });
  DosShell(*t.station);
  t.clock.Advance(1000);  // the first second after the return
  EXPECT_EQ(t.console.Screen().RowText(25).substr(74, 4), "9:58");
}

TEST_F(ShellTest, AShellThatCannotStartReturnsToTheEntryScreen) {
  runner.PushResult(platform::ProcessRunner::kCouldNotStart);
  platform::CellGrid before = t.console.Screen().Snapshot();
  DosShell(*t.station);
  EXPECT_EQ(t.console.Screen().Snapshot(), before);
}

TEST_F(ShellTest, ExternalProgramRunsDirectlyWithItsArguments) {
  std::string prog = t.dir + "tool.sh";
  // The program has to exist, since a setting that names a missing one runs nothing. The temporary
  // stream closes at the end of the statement, so the file is written before the call.
  std::ofstream(prog) << "#!/bin/sh\n";
  t.station->config.ExternalProgram = prog + " -x ;rm";
  RunExternalProgram(*t.station);
  ASSERT_EQ(runner.calls().size(), 1u);
  // The setting is split at the blanks and ";rm" arrives as an ordinary argument, because no shell
  // reads the line.
  EXPECT_EQ(runner.calls()[0], (platform::FakeProcessRunner::Call{false, prog, {"-x", ";rm"}}));
}

TEST_F(ShellTest, ExternalProgramBlankOrMissingDoesNothingAtAll) {
  for (std::string setting : {"", "   ", "/no/such/program -v"}) {
    t.station->config.ExternalProgram = setting;
    platform::CellGrid before = t.console.Screen().Snapshot();
    RunExternalProgram(*t.station);
    EXPECT_TRUE(runner.calls().empty()) << setting;
    EXPECT_EQ(t.console.Screen().Snapshot(), before) << setting;
    // With nothing to run, the console must not be handed over even for a moment.
    EXPECT_EQ(t.console.suspends(), 0);
  }
}

TEST(StatusRoutine, Lines) {
  EXPECT_EQ(StatusRoutine(1, SwapMedium::kEms, 500),
            (std::vector<std::string>{"Swapping to EMS....",
                                      "Approximately 515K of RAM is avaialble for programs"}));
  EXPECT_EQ(StatusRoutine(1, SwapMedium::kXms, 0)[0], "Swapping to XMS....");
  EXPECT_EQ(StatusRoutine(1, SwapMedium::kDisk, 0)[0], "Swapping to disk...");
  EXPECT_TRUE(StatusRoutine(2, SwapMedium::kDisk, 0).empty());
}

}  // namespace
}  // namespace mx
