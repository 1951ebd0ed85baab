// Start-up in its fixed order, the run of the entry loop, and the normal shutdown.
// A fatal start-up error clears the screen, writes its plain lines there and ends the run
// with exit code 0; the lines are also returned, so the program can print them to the
// terminal once it is restored (the operator's shell would otherwise never show them). A
// missing file's FILEERR.WIN stays on the screen until a key is pressed, 5 s at most.
#pragma once

#include <string>
#include <vector>

namespace mx {
struct Station;
}

namespace mx::app {

class IdleDuties;

struct StartArgs {
  std::vector<std::string> args;  // command-line arguments after the program name
  std::string start_path;         // argv[0]
  std::string cwd;
  std::string path_env;
};

struct RunOutcome {
  int exit_code = 0;               // 1 when the run could not start or ended abnormally
  std::vector<std::string> lines;  // plain lines of a fatal start-up error
  bool restore_screen = true;      // false when the run ends without restoring the screen
};

constexpr const char* kVersionText = "Version 2.01";

// Start-up, then the entry loop, then shutdown. Returns how the run ended.
RunOutcome RunMarantix(Station& station, const StartArgs& args, IdleDuties& duties);

// The number of /dev/null handles that could be opened, up to 20 (the file-handle check).
int CountOpenableHandles();

}  // namespace mx::app
