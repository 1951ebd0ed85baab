#include "app/entry_loop.h"

#include <cctype>

#include "entry/entry_screen.h"
#include "kit/exit_keys.h"
#include "station/station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx::app {

void RunEntryLoop(Station& station) {
  EntryState& e = station.entry;
  for (;;) {
    // The save position has no editor: the key that led there is applied once more.
    if (e.current_field >= kFieldDate && e.current_field < kFieldSave)
      e.exit_key = RunFieldHandler(station, e.current_field);
    DispatchExitKey(station, e.exit_key);
    if (e.exit_key == display::kExitEsc) {
      uint8_t answer = station.windows->ShowWindow(win::kAreusure, 2, true, true);
      if (std::toupper(answer) != 'Y') e.exit_key = 0;
    }
    if (e.exit_key == display::kExitEsc || e.current_field > kFieldSave) return;
  }
}

}  // namespace mx::app
