#include "station_dir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_system.h"

namespace mx {
namespace {

// Runs a program directly (no shell) and waits for it.
Status RunTool(const std::string& path, std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return Status::FromErrno(errno, "fork");
  if (pid == 0) {
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Status::Error(StatusCode::kIoError, path + " failed (status " + std::to_string(status) + ")");
  return Status::Ok();
}

}  // namespace

Status MakeStationDir(const StationDirOptions& o, std::string* report) {
  platform::PosixFileSystem fs;
  if (mkdir(o.dir.c_str(), 0755) != 0 && errno != EEXIST) return Status::FromErrno(errno, "mkdir " + o.dir);
  std::string dir = o.dir.back() == '/' ? o.dir : o.dir + "/";

  std::string link = dir + "marantix";
  std::string target = o.tools_dir + "marantix";
  char real[4096];
  if (realpath(target.c_str(), real)) target = real;
  unlink(link.c_str());
  if (symlink(target.c_str(), link.c_str()) != 0) return Status::FromErrno(errno, "symlink " + link);
  *report += "linked " + link + " -> " + target + "\n";

  std::string config = dir + "CONFIG.REC";
  if (!fs.Exists(config)) {
    auto bytes = EncodeConfig(DefaultConfig(o.position, o.hours_to_utc));
    Status s = fs.WriteAllAtomic(config, bytes);
    if (!s.ok()) return s;
    *report += "wrote " + config + "\n";
  } else {
    *report += "kept " + config + "\n";
  }

  // A station from before EXACT.PBF gets it too: the build keeps its numbers and counts.
  if (!fs.Exists(dir + "COUNTRY.PBF") || !fs.Exists(dir + "ASSIGN.PBF") ||
      !fs.Exists(dir + "EXACT.PBF")) {
    std::string tool = o.tools_dir + "marantix-countries";
    if (access(tool.c_str(), X_OK) != 0) {
      *report += "marantix-countries not found; the country tables were not built\n";
    } else {
      Status s = RunTool(tool, {"build", "--cty", o.cty_file, "--out", dir});
      if (!s.ok()) return s;
      *report += "built the country tables in " + dir + "\n";
    }
  } else {
    *report += "kept the country tables\n";
  }
  return Status::Ok();
}

}  // namespace mx
