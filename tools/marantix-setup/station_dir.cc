/*
 * Prepares a station directory in a fixed order: directories, program links, CONFIG.REC, then the
 * country tables. MakeStationDir stops at the first step that fails and undoes nothing, so the
 * caller's report tells what was done. Later steps need the directory, and the helpers join names
 * straight onto paths that must end in '/'.
 */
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
  // The pointers lead into path and args, so both must stay unchanged until execv; the null
  // pointer added next ends the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return Status::FromErrno(errno, "fork");
  if (pid == 0) {
    execv(path.c_str(), argv.data());
    // _exit leaves the parent's buffered output and exit handlers alone in the child; 127 reaches
    // the parent as a failure.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Status::Error(StatusCode::kIoError,
                         path + " failed (status " + std::to_string(status) + ")");
  return Status::Ok();
}

// Makes dir and every missing directory above it, as mkdir -p does.
Status MakeDirs(const std::string& dir) {
  // Each pass checks a longer part of the path: "/a/b" gives "/a", then "/a/b". Starting at 1
  // skips a leading slash, and npos makes the last part the whole path.
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    std::string part = dir.substr(0, at);
    struct stat st;
    if (!part.empty() && stat(part.c_str(), &st) != 0) {
      // EEXIST is accepted because something else may have made the directory since the stat.
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        return Status::FromErrno(errno, "cannot make the directory " + part);
    } else if (!part.empty() && !S_ISDIR(st.st_mode)) {
      return Status::Error(StatusCode::kInvalid, part + " is a file, not a directory");
    }
    if (at == std::string::npos) return Status::Ok();
  }
}

// Links the station's name for a program to the program itself, replacing an older link.
Status LinkProgram(const std::string& dir, const std::string& tools_dir, const char* name,
                   std::string* report) {
  std::string link = dir + name;
  std::string target = tools_dir + name;
  char real[4096];
  // Links to the real file rather than to another link; when it cannot be resolved, the plain path
  // stays.
  if (realpath(target.c_str(), real)) target = real;
  // symlink fails if the name is taken. The result is ignored because on a first run there is
  // nothing to remove.
  unlink(link.c_str());
  if (symlink(target.c_str(), link.c_str()) != 0)
    return Status::FromErrno(errno, "symlink " + link);
  *report += "linked " + link + " -> " + target + "\n";
  return Status::Ok();
}

}  // namespace

Status MakeStationDir(const StationDirOptions& o, std::string* report) {
  platform::PosixFileSystem fs;
  if (Status s = MakeDirs(o.dir); !s.ok()) return s;
  std::string dir = o.dir.back() == '/' ? o.dir : o.dir + "/";

  // The logger, and every tool beside it, so that each runs as ./NAME in the station.
  if (Status s = LinkProgram(dir, o.tools_dir, "marantix", report); !s.ok()) return s;
  for (const char* tool : kStationTools) {
    // A missing tool is only noted in the report, but a link that cannot be made ends the work.
    if (access((o.tools_dir + tool).c_str(), X_OK) != 0) {
      *report += std::string(tool) + " not found beside marantix-setup; not linked\n";
    } else if (Status s = LinkProgram(dir, o.tools_dir, tool, report); !s.ok()) {
      return s;
    }
  }

  std::string config = dir + "CONFIG.REC";
  if (!fs.Exists(config)) {
    auto bytes = EncodeConfig(DefaultConfig(o.position, o.hours_to_utc));
    Status s = fs.WriteAllAtomic(config, bytes);
    if (!s.ok()) return s;
    *report += "wrote " + config + "\n";
  } else {
    *report += "kept " + config + "\n";
  }

  // One missing table is enough to run the build.
  if (!fs.Exists(dir + "COUNTRY.PBF") || !fs.Exists(dir + "ASSIGN.PBF")) {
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
