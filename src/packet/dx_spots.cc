/*
 * Shows the stored DX spots in a pick list and tunes the radio to the one chosen with Tab.
 * DxSpotsList holds the TNC's output with XOFF while it works; TuneToSpot checks the chosen line,
 * fills in the call and moves the radio, and RedrawTunedFields then shows the contact's new
 * values. The radio_moved flag in the packet state links a tuned spot to a later RadioBack.
 */
#include "packet/dx_spots.h"

#include <algorithm>

#include "kit/console_keys.h"
#include "kit/exit_keys.h"
#include "kit/pick_list.h"
#include "packet/packet_state.h"
#include "packet/spot_radio.h"
#include "packet/spot_rules.h"
#include "packet/spot_text.h"
#include "packet/spot_world.h"
#include "packet/tnc_setup.h"
#include "platform/console.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {

namespace {

// The list's look: a single frame, the items in the window colour; Tab ends it too (to tune).
display::PickListSpec SpotListSpec(int bottom, bool mono) {
  display::PickListSpec spec;
  display::FrameSpec& f = spec.frame;
  f.left = 20;
  f.top = 5;
  f.right = 62;
  f.bottom = bottom;
  f.frame = display::FrameStyle::kSingle;
  f.title = " DX Spots ";
  f.window_attr = mono ? 0x0F : 0x30;
  f.frame_attr = mono ? 0x70 : 0x04;
  f.title_attr = 0x70;
  spec.item_attr = f.window_attr;
  spec.select_attr = 0x70;
  spec.jump_to_typed = false;
  spec.extra_exits = [](platform::KeyWord k) -> std::optional<int> {
    if (k == platform::key::kTab) return display::kExitTab;
    return std::nullopt;
  };
  return spec;
}

// The frequency and mode are checked before the contact or the radio is touched, so a refused item
// leaves both as they were. The trailing blank in "CW " matters, since modes are compared as three
// characters.
bool TuneToSpot(Station& station, const std::string& item) {
  std::optional<std::string> digits = SpotFrequencyDigits(SpotWord(item, 2));
  if (!digits) return false;  // also the "no data" item
  int band = 0;
  std::string mode;
  SpotWorldOf(station).BandAndMode(*digits, &band, &mode);
  if (mode != "CW " && mode != "LSB" && mode != "USB") return false;
  station.contact.SetPaddedCall(SpotWord(item, 1).substr(0, 11));
  SpotRadio& radio = SpotRadioOf(station);
  // The present setting has to be remembered before Tune replaces it, or TuneBack would have
  // nothing to return to.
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
  screen.WriteText(entry_layout::kCallCol, row, c.Call(), attr);
  screen.WriteText(entry_layout::kModeCol, row, c.Mode(), attr);
  screen.WriteText(entry_layout::kFreqCol, row, c.Freq(), attr);
  screen.WriteText(entry_layout::kBandCol, row, c.Band(), attr);
}

bool DxSpotsList(Station& station) {
  SendToTnc(station, kXoff);
  PacketState& p = PacketOf(station);
  std::vector<std::string> items = p.spots.OldestFirst();
  if (items.empty()) items.push_back("There is no data to display");
  // The frame grows with the list: one item puts the bottom at row 8, and from 15 items on it
  // stays at row 22.
  display::PickListSpec spec = SpotListSpec(std::min(7 + static_cast<int>(items.size()), 22),
                                            station.platform.console.Monochrome());
  display::ConsoleKeyWaiter plain(station.platform.console);
  display::KeyWaiter& keys = station.wait_key ? *station.wait_key : plain;
  display::PickResult pick;
  {
    // The cover ends with this block, before the tuning and the redraw.
    PacketDisplayCover cover(station);
    pick = display::PickFromList(station.platform.console, keys, spec, items);
  }
  bool tuned = false;
  if (pick.exit_code == display::kExitTab && pick.index >= 0 && station.config.RadioEnabled) {
    tuned = TuneToSpot(station, items[static_cast<size_t>(pick.index)]);
  }
  if (tuned) RedrawTunedFields(station);
  // Reached whether or not a spot was tuned, so the XOFF above is matched on each path.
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
