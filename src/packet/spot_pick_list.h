// A small pick list for the DX Spots list (the screen kit offers none yet): a framed box of
// items, one highlighted, moved with the cursor keys; Enter, Escape or Tab end it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace mx::display {
class KeyWaiter;
}
namespace mx::platform {
class ScreenBuffer;
}

namespace mx {

struct PickColours {
  // Window, frame, title, highlighted item; the two alternate colours are kept for the record
  // of the kit's six values and not used by this list.
  uint8_t window, frame, title, selected, alt_normal, alt_high;
};

struct SpotPickSpec {
  int left, top, right, bottom;  // frame included
  std::string title;
  PickColours colours;
};

struct PickResult {
  int index = 0;              // 0-based item chosen
  platform::KeyWord key = 0;  // Enter, Escape or Tab
};

// Shows the list (items must not be empty), runs it to its end and puts the screen back.
PickResult RunPickList(platform::ScreenBuffer& screen, display::KeyWaiter& keys,
                       const SpotPickSpec& spec, const std::vector<std::string>& items);

}  // namespace mx
