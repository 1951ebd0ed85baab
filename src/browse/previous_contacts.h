// The shared area of the entry screen, rows 6 to 16: normally the previous-contacts list
// (title on row 6, contacts on rows 8 to 15 under the entry row's columns), on command the
// packet data display (a framed scroll-back of the TNC stream over rows 7 to 16). While the
// packet data display is on, the lookups still run (and still fill the entry) but draw nothing,
// and clearing the list leaves the area alone. The rows 7 to 16 the packet data display covers
// are kept in the entry state and put back exactly when it is switched off.
#pragma once

#include <string>

namespace mx {

struct Station;

struct PreviousContacts {
  bool found = false;   // at least one earlier contact was listed
  bool filled = false;  // the entry was filled from an earlier contact of exactly this call
};

// Blanks the thirteen field columns of rows 8 to 15 (keeping their colours) unless the packet
// data display is on.
void ClearContactsPanel(Station& station);
// Earlier contacts whose key 1 begins with call (newest first for each call); fills the entry's
// name, location, address lines, country and zone from the first of exactly that call.
PreviousContacts ShowPreviousContacts(Station& station, const std::string& call);
// Earlier contacts of a country, with the same filling.
PreviousContacts ShowCountryContacts(Station& station, int country);
// The full-screen browser over the whole log in date and time order; clears the location row.
void ShowAllContacts(Station& station);
// Alt-E: the edit list of key 1 and the entry's call, or key 2 and the entry's current country;
// true when it listed a contact.
bool EditPreviousContacts(Station& station, int key);
// Switches the packet data display on or off; redraw_only (after unblanking) draws the
// scroll-back into the display again without switching.
void TogglePacketDisplay(Station& station, bool redraw_only);

}  // namespace mx
