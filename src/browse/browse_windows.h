// The full-screen browser's own windows: its frame with the key summary, the " Browser Help "
// window and the " KEY SELECT " question.
#pragma once

#include <optional>

#include "kit/framed_window.h"

namespace mx::display {
class KeyWaiter;
}

namespace mx {

struct Station;

// The " Database Browser " window over the whole screen, with the key summary on rows 22 to 24;
// empty when it cannot be made.
std::optional<display::FramedWindow> OpenBrowserWindow(Station& station);
// Shows the help window until any key.
void ShowBrowserHelp(Station& station, display::KeyWaiter& keys);
// Asks for a key number; 1..3, or 0 when left with Esc.
int SelectKey(Station& station, display::KeyWaiter& keys);

}  // namespace mx
