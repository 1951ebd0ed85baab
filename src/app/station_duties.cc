#include "app/station_duties.h"

#include "clock/clock_fields.h"
#include "packet/packet_stream.h"
#include "station/station.h"

namespace mx::app {

std::vector<int> StationDuties::WaitFds() { return {}; }

void StationDuties::PacketIdle() { mx::PacketIdle(station_); }

void StationDuties::RadioAutoInfo() {}

void StationDuties::PeriodicRadioPoll() {}

void StationDuties::UpdateClock() { UpdateClockFields(station_); }

void StationDuties::Unblank() {}

}  // namespace mx::app
