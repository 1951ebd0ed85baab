// The pick list of every screen (the country lists, the DX spots, the radio families): items in
// a framed window, in one or more columns laid out row by row, one highlighted, scrolled by
// rows to keep it visible. Up and Down move a row, Left and Right one item, PgUp and PgDn a
// page (PgUp staying in its column), Home and End to the ends; a typed character moves to the
// next item beginning with it (either case) where the list allows it. Enter chooses, Esc
// leaves; a caller's filter may name more keys that end the list (Tab to tune a spot). The
// cells beneath and the cursor are put back when it ends.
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
  FrameSpec frame;             // the items fill the inside; items are cut to their column
  int columns = 1;             // items side by side in a row, each an equal share of the width
  bool fit_rows = false;       // the frame ends higher when the items need fewer rows
  bool jump_to_typed = true;   // a typed character moves to the next item beginning with it
  uint8_t item_attr = 0x70;    // items not highlighted, and the rest of each row
  uint8_t select_attr = 0x1F;  // the highlighted item
  KeyFilter extra_exits;       // optional: keys that end the list with their code
};

struct PickResult {
  int index = -1;     // the highlighted item when the list ended (-1: no items)
  int exit_code = 0;  // kExitEnter, kExitEsc, or the extra filter's code
  bool chosen() const { return exit_code == kExitEnter && index >= 0; }
};

// Shows the list with item initial highlighted, waits for keys, closes the window (the
// screen beneath and the cursor are restored) and reports the key that ended it. An empty
// list still opens and takes Enter or Esc. A frame that does not fit gives index -1, code 0.
PickResult PickFromList(platform::Console& console, KeyWaiter& keys, const PickListSpec& spec,
                        const std::vector<std::string>& items, int initial = 0);

}  // namespace mx::display
