/*
 * Takes the station call from the settings when they hold one, and otherwise reads the old call
 * file.
 */
#include "packet/station_call.h"

#include "config/station_settings.h"
#include "platform/file_system.h"
#include "station/station.h"

namespace mx {

std::string ReadStationCall(Station& station) {
  if (station.settings.call) return *station.settings.call;
  return ReadOldStationCall(station.platform.fs, station.ProgramFile(kOldStationCallFile));
}

}  // namespace mx
