// marantix: the station log. Builds the station over the real platform, runs it, and gives the
// terminal back exactly as it was on every way out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/exit_handler.h"
#include "app/idle.h"
#include "app/start_up.h"
#include "app/station_duties.h"
#include "base/unwind.h"
#include "modules/linked_modules.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/printer_device.h"
#include "platform/process_runner.h"
#include "platform/speaker.h"
#include "platform/terminal_console.h"
#include "platform/terminal_text.h"
#include "platform/tick_source.h"
#include "station/station.h"

namespace {

std::string CurrentDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

}  // namespace

int main(int argc, char** argv) {
  mx::Status status;
  auto console = mx::platform::TerminalConsole::Open(&status);
  if (!console) {
    std::fprintf(stderr, "marantix: %s\n", mx::platform::VisibleText(status.message()).c_str());
    return 1;
  }
  mx::platform::RealClock clock;
  mx::platform::RealTickSource ticks;
  mx::platform::TerminalSpeaker speaker(*console);
  mx::platform::PosixFileSystem fs;
  mx::Station station({*console, clock, ticks, speaker, fs});
  mx::LinkedModules modules;
  station.modules = &modules;
  mx::platform::LinuxPrinterDevices printers(station.program_dir);
  station.printers = &printers;
  mx::platform::RealProcessRunner processes;
  station.processes = &processes;
  mx::app::StationDuties duties(station);

  const char* path = std::getenv("PATH");
  mx::app::StartArgs args{std::vector<std::string>(argv + 1, argv + argc), argv[0],
                          CurrentDirectory(), path ? path : ""};
  mx::app::RunOutcome outcome;
  std::string failure;
  try {
    outcome = mx::app::RunMarantix(station, args, duties);
  } catch (const mx::QuitRequested&) {
    mx::app::ExitHandler(station);
    outcome.exit_code = 128 + console->QuitSignal();
  } catch (const std::exception& e) {
    mx::app::ExitHandler(station);
    failure = e.what();
    outcome.exit_code = 1;
  }
  console->Close();
  // The lines name paths and settings from outside: printed, none of their bytes may steer the
  // terminal now given back.
  for (const auto& line : outcome.lines)
    std::printf("%s\n", mx::platform::VisibleText(line).c_str());
  if (!failure.empty())
    std::fprintf(stderr, "marantix: run-time error: %s\n",
                 mx::platform::VisibleText(failure).c_str());
  return outcome.exit_code;
}
