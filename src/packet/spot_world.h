// The spot rules' view of the station: SpotBandAndMode of the band tables, the silent call
// resolution and the country tallies of the country tables. PacketState::world, when set,
// takes its place (tests).
#pragma once

namespace mx {

struct Station;
class SpotWorld;

SpotWorld& SpotWorldOf(Station& station);

}  // namespace mx
