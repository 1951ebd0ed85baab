// Reading the station's call sign file from the program directory (the writing side, with no
// station behind it, is in station_call.cc for marantix-setup).
#include <vector>

#include "packet/station_call.h"
#include "platform/file_system.h"
#include "station/station.h"

namespace mx {

std::string ReadStationCall(Station& station) {
  std::string path = station.ProgramFile(kStationCallFile);
  std::vector<uint8_t> bytes;
  if (!station.platform.fs.Exists(path) || !station.platform.fs.ReadAll(path, &bytes).ok()) {
    return {};
  }
  return StationCallOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace mx
