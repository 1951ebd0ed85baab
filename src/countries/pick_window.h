// A framed pick list, drawn over the screen and removed again (the cells beneath are saved
// and put back): items in one or more columns, one highlighted, moved with the arrow and page
// keys, chosen with Enter, left with Esc. It stands in for the screen kit's pick-list
// component for the two country choices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mx::platform {
class ScreenBuffer;
}
namespace mx::display {
class KeyWaiter;
}

namespace mx {

struct PickAttrs {
  uint8_t window, frame, title, selected, alt1, alt2;
};

struct PickSpec {
  int left = 1, top = 1, right = 20;  // frame corners
  int max_bottom = 25;                // the frame ends higher when the items need fewer rows
  std::string title;                  // centred in the top frame line
  int columns = 1;                    // items are laid out row by row
  std::vector<std::string> items;     // shown cut to the column width
  PickAttrs attrs{0x07, 0x07, 0x07, 0x70, 0x07, 0x0F};
};

// Shows the list with the first item highlighted and returns the 0-based index chosen with
// Enter, or -1 for Esc (or an empty list). The screen is as before afterwards.
int RunPickWindow(platform::ScreenBuffer& screen, display::KeyWaiter& keys, const PickSpec& spec);

// The frame's last row for a spec (what RunPickWindow draws).
int PickBottom(const PickSpec& spec);

}  // namespace mx
