// A usable default configuration for a new station: radio and TNC off, sensible contact
// defaults, and the station position and UTC offset from the options the operator gives.
#pragma once

#include <optional>
#include <string>

#include "base/status.h"
#include "config/config_record.h"

namespace mx {

struct StationPosition {
  double latitude = 41.714775;    // signed degrees, north positive
  double longitude = -72.727260;  // signed degrees, east positive
};

// Maidenhead locator (4 or 6 characters) to the centre of its square.
Status LocatorToPosition(const std::string& locator, StationPosition* out);
// The 6-character locator of a position.
std::string PositionToLocator(const StationPosition& position);

// The stored UtcOffset for a station: UTC = local + hours_to_utc. West longitudes store the
// hours as they are; east longitudes store them so that -(UtcOffset + 24) gives them back.
int16_t UtcOffsetFor(int hours_to_utc, bool east);
// Hours to add to the machine's local time to get UTC (from its time zone, now).
int MachineHoursToUtc();

ConfigRecord DefaultConfig(const StationPosition& position, int hours_to_utc);

}  // namespace mx
