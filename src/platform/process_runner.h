// Running another program with the terminal handed over: the operator's command interpreter
// (the DOS shell key) or one named program (the external program key). The caller suspends
// the console around the call; the runner only starts the child and waits for it.
// A program is executed directly, never through a shell, so its name and arguments are never
// re-read as shell syntax. Descriptors the program keeps open must be close-on-exec.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mx::platform {

class ProcessRunner {
 public:
  // The child could not be started (no such program, not executable, fork failed).
  static constexpr int kCouldNotStart = -1;

  virtual ~ProcessRunner() = default;
  // Runs the command interpreter interactively and waits for it to end.
  // Returns its exit status (0-255), 128 + signal number when a signal ended it, or
  // kCouldNotStart.
  virtual int RunShell(const std::string& shell) = 0;
  // Runs the program at path (used as it is: no PATH search) with args after its name.
  // Returns as RunShell does.
  virtual int RunProgram(const std::string& path, const std::vector<std::string>& args) = 0;
};

// The command interpreter standing in for COMSPEC: $SHELL when set and not empty, else
// /bin/sh.
std::string CommandInterpreter();

// fork + exec. The child starts with every signal at its default and none blocked. While the
// child runs, this process ignores SIGINT and SIGQUIT (they are typed to the child), as
// system() does.
class RealProcessRunner : public ProcessRunner {
 public:
  int RunShell(const std::string& shell) override;
  int RunProgram(const std::string& path, const std::vector<std::string>& args) override;
};

// Records each call and returns scripted results (0 when the script is empty). during_run,
// when set, runs in place of the child, so a test can look at the console meanwhile.
class FakeProcessRunner : public ProcessRunner {
 public:
  struct Call {
    bool shell;  // RunShell, else RunProgram
    std::string program;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };

  int RunShell(const std::string& shell) override;
  int RunProgram(const std::string& path, const std::vector<std::string>& args) override;

  void PushResult(int result) { results_.push_back(result); }
  void set_during_run(std::function<void()> fn) { during_run_ = std::move(fn); }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  int Record(Call call);
  std::vector<Call> calls_;
  std::vector<int> results_;
  std::function<void()> during_run_;
};

}  // namespace mx::platform
