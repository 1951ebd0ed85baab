/*
 * Gives the spot code its country rules and its radio. An object set in PacketState wins;
 * otherwise the station's own is made on first use and kept there, so later calls get the same
 * one.
 */
#include "packet/spot_world.h"

#include "packet/packet_state.h"
#include "packet/spot_radio.h"
#include "packet/spot_rules.h"

namespace mx {

std::shared_ptr<SpotWorld> MakeStationSpotWorld(Station& station);
std::shared_ptr<SpotRadio> MakeStationSpotRadio(Station& station);

SpotWorld& SpotWorldOf(Station& station) {
  PacketState& p = PacketOf(station);
  if (p.world) return *p.world;
  if (!p.station_world) p.station_world = MakeStationSpotWorld(station);
  return *p.station_world;
}

}  // namespace mx

namespace mx {

SpotRadio& SpotRadioOf(Station& station) {
  PacketState& p = PacketOf(station);
  if (p.radio) return *p.radio;
  if (!p.station_radio) p.station_radio = MakeStationSpotRadio(station);
  return *p.station_radio;
}

}  // namespace mx
