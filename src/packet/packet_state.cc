/*
 * Creates and resets the station's packet state, and counts what currently covers the screen.
 */
#include "packet/packet_state.h"

#include "station/station.h"

namespace mx {

// covers is left alone: a PacketDisplayCover still alive would later count it down below zero.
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

void SuspendPacketDisplay(Station& station) {
  ++PacketOf(station).covers;
}

void ResumePacketDisplay(Station& station) {
  PacketState& p = PacketOf(station);
  // An unmatched Resume leaves the count at zero.
  if (p.covers > 0) --p.covers;
}

PacketDisplayCover::PacketDisplayCover(Station& station) : state_(PacketOf(station)) {
  ++state_.covers;
}

PacketDisplayCover::~PacketDisplayCover() {
  --state_.covers;
}

}  // namespace mx
