#include "app/entry_loop.h"

#include <cctype>

#include "entry/entry_screen.h"
#include "station/station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx::app {

void RunEntryLoop(Station& station) {
  EntryState& e = station.entry;
  for (;;) {
    // The save position has no editor: the key that led there is applied once more.
    if (e.current_field >= 1 && e.current_field <= 16)
      e.exit_key = RunFieldHandler(station, e.current_field);
    DispatchExitKey(station, e.exit_key);
    if (e.exit_key == kExitKeyEsc) {
      uint8_t answer = station.windows->ShowWindow(win::kAreusure, 2, true, true);
      if (std::toupper(answer) != 'Y') e.exit_key = 0;
    }
    if (e.exit_key == kExitKeyEsc || e.current_field > 17) return;
  }
}

}  // namespace mx::app
