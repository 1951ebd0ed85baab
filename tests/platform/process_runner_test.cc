#include "platform/process_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

namespace mx::platform {
namespace {

TEST(RealProcessRunner, ReportsExitStatusSignalAndFailureToStart) {
  RealProcessRunner runner;
  EXPECT_EQ(runner.RunProgram("/bin/sh", {"-c", "exit 7"}), 7);
  EXPECT_EQ(runner.RunProgram("/bin/sh", {"-c", "kill -TERM $$"}), 128 + SIGTERM);
  EXPECT_EQ(runner.RunProgram("/no/such/program", {}), ProcessRunner::kCouldNotStart);
  EXPECT_EQ(runner.RunProgram("", {}), ProcessRunner::kCouldNotStart);
  // A file that exists but cannot be executed.
  EXPECT_EQ(runner.RunProgram("/etc/hostname", {}), ProcessRunner::kCouldNotStart);
  EXPECT_EQ(runner.RunShell("/bin/true"), 0);
  EXPECT_EQ(runner.RunShell("no-such-shell-anywhere"), ProcessRunner::kCouldNotStart);
}

TEST(RealProcessRunner, ArgumentsReachTheProgramVerbatim) {
  // Each argument arrives whole, blanks and shell syntax included; nothing is re-read by a
  // shell on the way.
  RealProcessRunner runner;
  EXPECT_EQ(
      runner.RunProgram("/bin/sh", {"-c", "test \"$1\" = 'a b;$(exit 3)'", "sh", "a b;$(exit 3)"}),
      0);
  // The name is a path, not looked up in PATH.
  EXPECT_EQ(runner.RunProgram("sh", {"-c", "exit 0"}), ProcessRunner::kCouldNotStart);
}

TEST(RealProcessRunner, ChildStartsWithDefaultSignalsAndOursAreKept) {
  struct sigaction ignore = {}, old_term, old_int, now_int;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &old_term);
  sigaction(SIGINT, &ignore, &old_int);
  RealProcessRunner runner;
  // Ignored here, yet the child dies of it: it was reset before exec.
  EXPECT_EQ(runner.RunProgram("/bin/sh", {"-c", "kill -TERM $$; exit 0"}), 128 + SIGTERM);
  sigaction(SIGINT, nullptr, &now_int);
  EXPECT_EQ(now_int.sa_handler, SIG_IGN);
  sigaction(SIGTERM, &old_term, nullptr);
  sigaction(SIGINT, &old_int, nullptr);
}

TEST(CommandInterpreter, ShellFromTheEnvironmentElseBinSh) {
  const char* saved = std::getenv("SHELL");
  std::string keep = saved ? saved : "";
  setenv("SHELL", "/usr/bin/zsh", 1);
  EXPECT_EQ(CommandInterpreter(), "/usr/bin/zsh");
  setenv("SHELL", "", 1);
  EXPECT_EQ(CommandInterpreter(), "/bin/sh");
  unsetenv("SHELL");
  EXPECT_EQ(CommandInterpreter(), "/bin/sh");
  if (saved) setenv("SHELL", keep.c_str(), 1);
}

TEST(FakeProcessRunner, RecordsCallsAndReturnsScriptedResults) {
  FakeProcessRunner runner;
  int runs_seen = 0;
  runner.set_during_run([&] { ++runs_seen; });
  runner.PushResult(ProcessRunner::kCouldNotStart);
  EXPECT_EQ(runner.RunProgram("LOGPRINT.EXE", {"/A"}), ProcessRunner::kCouldNotStart);
  EXPECT_EQ(runner.RunShell("/bin/sh"), 0);
  ASSERT_EQ(runner.calls().size(), 2u);
  EXPECT_EQ(runner.calls()[0], (FakeProcessRunner::Call{false, "LOGPRINT.EXE", {"/A"}}));
  EXPECT_EQ(runner.calls()[1], (FakeProcessRunner::Call{true, "/bin/sh", {}}));
  EXPECT_EQ(runs_seen, 2);
}

}  // namespace
}  // namespace mx::platform
