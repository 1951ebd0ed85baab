// Finding the program directory: where CONFIG.REC and the tables live. First the directory of
// the path the program was started by (when the program is there), then the current
// directory, then each PATH entry in turn; none of them: empty (the current directory).
#pragma once

#include <functional>
#include <string>

namespace mx::app {

constexpr const char* kProgramName = "marantix";

struct ProgramDirInputs {
  std::string start_path;  // argv[0]
  std::string cwd;         // absolute
  std::string path_env;    // PATH, ':'-separated
  std::function<bool(const std::string&)> exists;
};

// Returns the directory with a trailing '/', or "" when the program was not found.
std::string FindProgramDirectory(const ProgramDirInputs& in);

}  // namespace mx::app
