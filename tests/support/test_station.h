// A station over fakes for scenario tests: fake clock and ticks, a scripted console, a fake
// speaker and printer, real files in a fresh temporary directory (removed afterwards) reached
// through a FaultyFileSystem (fs.FailAt makes a write or sync fail), the default configuration,
// and the window stack waiting through the console.
#pragma once

#include <memory>
#include <string>

#include "config/default_config.h"
#include "kit/console_keys.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/printer_device.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "station/station.h"

namespace mx::testing {

class TestStation {
 public:
  TestStation();
  ~TestStation();
  TestStation(const TestStation&) = delete;
  TestStation& operator=(const TestStation&) = delete;

  // Builds the window stack over the current configuration (call after changing it).
  void InstallWindows();

  std::string dir;  // the temporary directory, ending in '/'; also the current directory
  platform::FakeClock clock{platform::DateTime{1993, 2, 15, 12, 0, 0}};
  platform::FakeConsole console{clock};
  platform::FakeTickSource ticks{clock};
  platform::FakeSpeaker speaker{clock};
  platform::PosixFileSystem disk;
  platform::FaultyFileSystem fs{disk};
  platform::FakePrinterDevices printers;
  display::ConsoleKeyWaiter keys{console};
  std::unique_ptr<Station> station;

 private:
  std::string old_cwd_;
};

}  // namespace mx::testing
