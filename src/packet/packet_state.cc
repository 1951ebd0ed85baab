#include "packet/packet_state.h"

#include "station/station.h"

namespace mx {

void PacketState::Reset() {
  line.Reset();
  history.Reset();
  spots.Reset();
  region = PacketRegion{};
  window_open = false;
  chime_on = true;
}

PacketState& PacketOf(Station& station) {
  if (!station.packet) station.packet = std::make_shared<PacketState>();
  return *station.packet;
}

PacketDisplayCover::PacketDisplayCover(Station& station) : state_(PacketOf(station)) {
  ++state_.covers;
}

PacketDisplayCover::~PacketDisplayCover() {
  --state_.covers;
}

}  // namespace mx
