// A pick list: items in a framed window, one highlighted, scrolled to keep it visible. Up and
// Down move by one, PgUp and PgDn by a page, Home and End to the ends; a typed character moves
// to the next item beginning with it (either case). Enter chooses, Esc leaves; a caller's
// filter may name more keys that end the list (for example Tab to tune a spot).
#pragma once

#include <string>
#include <vector>

#include "kit/exit_keys.h"
#include "kit/field_editor.h"
#include "kit/framed_window.h"

namespace mx::platform {
class Console;
}

namespace mx::display {

class KeyWaiter;

struct PickListSpec {
  FrameSpec frame;             // the items fill the inside, one per row
  uint8_t item_attr = 0x70;    // items not highlighted
  uint8_t select_attr = 0x1F;  // the highlighted item
  KeyFilter extra_exits;       // optional: keys that end the list with their code
};

struct PickResult {
  int index = -1;     // the highlighted item when the list ended (-1: no items)
  int exit_code = 0;  // kExitEnter, kExitEsc, or the extra filter's code
  bool chosen() const { return exit_code == kExitEnter && index >= 0; }
};

// Shows the list with item initial highlighted, waits for keys, closes the window (the
// screen beneath is restored) and reports the key that ended it. An empty list still opens
// and takes Enter or Esc.
PickResult PickFromList(platform::Console& console, KeyWaiter& keys, const PickListSpec& spec,
                        const std::vector<std::string>& items, int initial = 0);

}  // namespace mx::display
