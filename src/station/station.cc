/*
 * Builds the station context on the platform seams handed to it and answers questions from its own
 * settings: the window switches, program file paths and the log's path prefix.
 */
#include "station/station.h"

#include "platform/file_system.h"

namespace mx {

Station::Station(platform::PlatformSeams seams) : display::Screen(seams) {}
Station::~Station() = default;

bool Station::ExplodingWindowsOn() const {
  return IsExactly(config.ExplodingWindows, "Y");
}

bool Station::ErrorBeepOn() const {
  return IsExactly(config.ErrorBeep, "Y");
}

std::string Station::ProgramFile(const std::string& name) const {
  return platform::ResolveFileName(program_dir, name);
}

std::string Station::LogFileBase() const {
  return mx::LogFileBase(config);
}

}  // namespace mx
