// The country list: the whole country pick list in a scrolling framed list, for choosing a
// country by name.
#pragma once

#include <cstdint>

#include "kit/pick_list.h"

namespace mx {

struct Station;

// The look of both country choices (this list and the choice among a call's countries): a
// single frame that ends where the items do (frame.bottom is the lowest it may reach), the
// title in black on white, the items in the window colour, no jump by a typed letter.
display::PickListSpec CountryPickSpec(display::FrameSpec frame, uint8_t selected_attr);

// Shows the list and sets *country to the chosen entry's number (characters 22..24 of the
// entry, not its position), or 0 when the operator leaves with Esc.
void CountryListPick(Station& station, int* country);

}  // namespace mx
