#include "platform/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mx::platform {
namespace {

// The signals a program of ours may have caught or ignored; the child gets them back at
// their defaults (an ignored signal would otherwise stay ignored across exec).
constexpr int kResetSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGWINCH, SIGPIPE, SIGCHLD,
                                 SIGTSTP, SIGTTIN, SIGTTOU, SIGALRM, SIGUSR1,  SIGUSR2};

// Between fork and exec only async-signal-safe calls are made: the parent may have threads.
[[noreturn]] void ExecChild(const char* file, char* const argv[], bool search_path, int report_fd) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : kResetSignals) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (search_path) {
    execvp(file, argv);
  } else {
    execv(file, argv);
  }
  int err = errno;
  ssize_t ignored = write(report_fd, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ProcessRunner::kCouldNotStart;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return ProcessRunner::kCouldNotStart;
}

// Starts argv[0] (through PATH when search_path) and waits for it.
int Run(const std::vector<std::string>& args, bool search_path) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return ProcessRunner::kCouldNotStart;

  struct sigaction ignore = {}, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  int result = ProcessRunner::kCouldNotStart;
  pid_t pid = fork();
  if (pid == 0) ExecChild(argv[0], argv.data(), search_path, report[1]);
  close(report[1]);
  if (pid > 0) {
    int child_errno = 0;
    ssize_t n;
    do {
      n = read(report[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    int status = WaitForChild(pid);
    result = n > 0 ? ProcessRunner::kCouldNotStart : status;
  }
  close(report[0]);

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace

std::string CommandInterpreter() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && *shell != '\0') return shell;
  return "/bin/sh";
}

int RealProcessRunner::RunShell(const std::string& shell) {
  if (shell.empty()) return kCouldNotStart;
  return Run({shell}, true);
}

int RealProcessRunner::RunProgram(const std::string& path, const std::vector<std::string>& args) {
  if (path.empty()) return kCouldNotStart;
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all, false);
}

int FakeProcessRunner::RunShell(const std::string& shell) {
  return Record({true, shell, {}});
}

int FakeProcessRunner::RunProgram(const std::string& path, const std::vector<std::string>& args) {
  return Record({false, path, args});
}

int FakeProcessRunner::Record(Call call) {
  calls_.push_back(std::move(call));
  if (during_run_) during_run_();
  if (results_.empty()) return 0;
  int r = results_.front();
  results_.erase(results_.begin());
  return r;
}

}  // namespace mx::platform
