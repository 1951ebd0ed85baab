#include "packet/dx_spots.h"

#include <algorithm>

#include "kit/console_keys.h"
#include "packet/packet_state.h"
#include "packet/spot_pick_list.h"
#include "packet/spot_radio.h"
#include "packet/spot_rules.h"
#include "packet/spot_text.h"
#include "packet/spot_world.h"
#include "packet/tnc_setup.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {

namespace {

constexpr PickColours kColour{0x30, 0x04, 0x70, 0x70, 0x30, 0x30};
constexpr PickColours kMono{0x0F, 0x70, 0x70, 0x70, 0x0F, 0x0F};

bool TuneToSpot(Station& station, const std::string& item) {
  std::optional<std::string> digits = SpotFrequencyDigits(SpotWord(item, 2));
  if (!digits) return false;  // also the "no data" item
  int band = 0;
  std::string mode;
  SpotWorldOf(station).BandAndMode(*digits, &band, &mode);
  if (mode != "CW " && mode != "LSB" && mode != "USB") return false;
  station.contact.SetPaddedCall(SpotWord(item, 1).substr(0, 11));
  SpotRadio& radio = SpotRadioOf(station);
  radio.ReadRemembering();
  radio.Tune(*digits, mode);
  PacketOf(station).radio_moved = true;
  return true;
}

}  // namespace

void RedrawTunedFields(Station& station) {
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  const ContactRecord& c = station.contact;
  int row = station.entry.entry_row;
  uint8_t attr = station.entry.normal_attr;
  screen.WriteText(16, row, c.Call(), attr);
  screen.WriteText(47, row, c.Mode(), attr);
  screen.WriteText(40, row, c.Freq(), attr);
  screen.WriteText(36, row, c.Band(), attr);
}

bool DxSpotsList(Station& station) {
  SendToTnc(station, kXoff);
  PacketState& p = PacketOf(station);
  std::vector<std::string> items = p.spots.OldestFirst();
  if (items.empty()) items.push_back("There is no data to display");
  SpotPickSpec spec{20,           5,
                62,           std::min(7 + static_cast<int>(items.size()), 22),
                " DX Spots ", station.platform.console.Monochrome() ? kMono : kColour};
  display::ConsoleKeyWaiter plain(station.platform.console);
  display::KeyWaiter& keys = station.wait_key ? *station.wait_key : plain;
  PickResult pick;
  {
    PacketDisplayCover cover(station);
    pick = RunPickList(station.platform.console.Screen(), keys, spec, items);
  }
  bool tuned = false;
  if (pick.key == platform::key::kTab && station.config.RadioEnabled) {
    tuned = TuneToSpot(station, items[static_cast<size_t>(pick.index)]);
  }
  if (tuned) RedrawTunedFields(station);
  SendToTnc(station, kXon);
  return tuned;
}

void PickSpot(Station& station) {
  if (station.config.TncEnabled) DxSpotsList(station);
}

void RadioBack(Station& station) {
  if (!PacketOf(station).radio_moved) return;
  SpotRadioOf(station).TuneBack();
  RedrawTunedFields(station);
}

}  // namespace mx
