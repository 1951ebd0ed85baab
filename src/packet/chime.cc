#include "packet/chime.h"

#include "packet/packet_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "station/station.h"

namespace mx {

namespace {
constexpr uint8_t kNote = 0x0E;
constexpr int kIndicatorCol = 79, kIndicatorRow = 25;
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
  if (!PacketOf(station).chime_on) return;
  auto& speaker = station.platform.speaker;
  auto& clock = station.platform.clock;
  for (int i = 0; i < 3; ++i) {
    for (int hz : {800, 600, 400}) {
      speaker.Sound(hz);
      clock.SleepMs(100);
    }
  }
  speaker.NoSound();
}

}  // namespace mx
