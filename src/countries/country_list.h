// The country list: the whole country pick list in a scrolling framed list, for choosing a
// country by name.
#pragma once

namespace mx {

struct Station;

// Shows the list and sets *country to the chosen entry's number (characters 22..24 of the
// entry, not its position), or 0 when the operator leaves with Esc.
void CountryListPick(Station& station, int* country);

}  // namespace mx
