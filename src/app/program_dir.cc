/*
 * Tries the possible program directories in order and returns the first one that holds the program
 * file.
 */
#include "app/program_dir.h"

namespace mx::app {
namespace {

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace

std::string FindProgramDirectory(const ProgramDirInputs& in) {
  size_t slash = in.start_path.rfind('/');
  if (slash != std::string::npos) {
    std::string dir = in.start_path.substr(0, slash + 1);
    // A relative path is put behind the current directory: bin/marantix started in /opt gives
    // /opt/bin/.
    if (dir[0] != '/') dir = WithSlash(in.cwd) + dir;
    if (in.exists(dir + kProgramName)) return dir;
  }
  std::string cwd = WithSlash(in.cwd);
  if (!cwd.empty() && in.exists(cwd + kProgramName)) return cwd;
  size_t start = 0;
  while (start <= in.path_env.size()) {
    size_t end = in.path_env.find(':', start);
    if (end == std::string::npos) end = in.path_env.size();
    std::string dir = WithSlash(in.path_env.substr(start, end - start));
    // An empty PATH entry stays empty and is skipped; the current directory was already tried
    // above.
    if (!dir.empty() && in.exists(dir + kProgramName)) return dir;
    start = end + 1;
  }
  return std::string();
}

}  // namespace mx::app
