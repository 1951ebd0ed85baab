#include "packet/spot_world.h"

#include "packet/packet_state.h"
#include "packet/spot_rules.h"

namespace mx {

std::shared_ptr<SpotWorld> MakeStationSpotWorld(Station& station);

SpotWorld& SpotWorldOf(Station& station) {
  PacketState& p = PacketOf(station);
  if (p.world) return *p.world;
  if (!p.station_world) p.station_world = MakeStationSpotWorld(station);
  return *p.station_world;
}

}  // namespace mx
