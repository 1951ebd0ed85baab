/*
 * Draws the mark that shows whether the packet chime is on, and plays its tones. The functions
 * share the one chime_on flag in the station's packet state, so mark and sound follow the same
 * setting.
 */
#include "packet/chime.h"

#include "packet/packet_state.h"
#include "platform/console.h"
#include "platform/tone_schedule.h"
#include "station/station.h"

namespace mx {

namespace {
constexpr uint8_t kNote = 0x0E;
constexpr int kIndicatorCol = 79, kIndicatorRow = 25;
constexpr platform::Tone kChime[] = {{800, 100}, {600, 100}, {400, 100}, {800, 100}, {600, 100},
                                     {400, 100}, {800, 100}, {600, 100}, {400, 100}};
}  // namespace

void ShowChimeIndicator(Station& station) {
  station.platform.console.Screen().PutChar(kIndicatorCol, kIndicatorRow,
                                            PacketOf(station).chime_on ? kNote : ' ');
}

void ToggleChime(Station& station) {
  PacketState& p = PacketOf(station);
  p.chime_on = !p.chime_on;
  ShowChimeIndicator(station);
}

void Chime(Station& station) {
  // station.tones is dereferenced only while the chime is on.
  if (PacketOf(station).chime_on) station.tones->Play(kChime);
}

}  // namespace mx
