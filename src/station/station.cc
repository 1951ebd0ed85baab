#include "station/station.h"

#include "platform/file_system.h"

namespace mx {

Station::Station(PlatformSeams seams) : platform(seams) {}
Station::~Station() = default;

std::string Station::ProgramFile(const std::string& name) const {
  return platform::ResolveFileName(program_dir, name);
}

std::string Station::LogFileBase() const {
  return mx::LogFileBase(config);
}

}  // namespace mx
