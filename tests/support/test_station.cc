/*
 * Construction moves the process into a fresh directory and wires a station to the fakes;
 * destruction undoes this in reverse. The current directory is process-wide, so two of these
 * should not overlap in one process.
 */
#include "test_station.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "windows/window_stack.h"

namespace mx::testing {

TestStation::TestStation() {
  char tmpl[] = "/tmp/mx-station-XXXXXX";
  dir = std::string(mkdtemp(tmpl)) + "/";
  char buf[4096];
  old_cwd_ = getcwd(buf, sizeof buf) ? buf : "/";
  if (chdir(dir.c_str()) != 0) std::abort();
  station = std::make_unique<Station>(platform::PlatformSeams{console, clock, ticks, speaker, fs});
  station->program_dir = dir;
  station->current_dir = dir;
  station->config = DefaultConfig({41.714775, -72.727260}, 5);
  station->config.ExplodingWindows = "N";
  station->printers = &printers;
  station->wait_key = &keys;
  station->idle_read = &keys;
  InstallWindows();
}

TestStation::~TestStation() {
  // The station goes first, before the directory it works in is left and deleted.
  station.reset();
  if (chdir(old_cwd_.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void TestStation::InstallWindows() {
  station->windows =
      std::make_shared<display::WindowStack>(console, clock, *station->tones, *station);
  // The waiter is set on the stack itself, so each rebuilt stack needs it again.
  station->windows->SetKeyWaiter(&keys);
}

}  // namespace mx::testing
