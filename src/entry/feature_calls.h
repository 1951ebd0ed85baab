// The entry screen's calls into the other subsystems, gathered in one place: countries, the
// previous-contacts panel and browser, the radio, the packet features, the log store, the
// statistics windows, printing and the shell. Each call states what the entry screen relies
// on; a subsystem that is not linked into this build answers with "nothing happened" (no
// country found, no contact listed, no radio reading), never with made-up data.
#pragma once

#include <string>

namespace mx {

struct ContactRecord;
struct Station;

// Countries.
struct ResolveResult {
  bool found = false;  // CountryFound: the country number and buffer are set and shown
};
// Resolves the contact's call (or, with a call given, that text) and shows the country.
ResolveResult CallResolveCall(Station& station, bool use_given, bool allow_choice);
ResolveResult CallResolveCall(Station& station, const std::string& call, bool use_given,
                              bool allow_choice);
std::string CallCountryName(Station& station);  // of the country buffer; empty when none
void CallClearLocation(Station& station);
void CallShowBandMarks(Station& station);
int CallCountryListPick(Station& station, int current);  // 0 when left with Esc

// Previous contacts and the browser.
struct PreviousResult {
  bool found = false;  // at least one earlier contact was listed
  bool exact = false;  // the entry was filled from an earlier contact of exactly this call
};
PreviousResult CallShowPreviousContacts(Station& station);
void CallShowAllContacts(Station& station);
void CallShowCountryContacts(Station& station, int country);
bool CallEditPreviousContacts(Station& station, int key_number);  // previous-found result

// Radio.
bool CallReadRadio(Station& station);      // fills Freq, Mode and Band; false when no reading
void CallShowRadioMark(Station& station);  // row 25, column 80, as RadioEnabled says
// The mode sent for "SSB" is LSB or USB by the frequency text.
void CallSetRadioMode(Station& station, const std::string& mode, const std::string& freq);
// Sent as the frequency digits of the text (7.0400 as 00007040000).
void CallSetRadioFrequency(Station& station, const std::string& freq);
std::string CallBandOfFrequencyText(const std::string& freq);  // "???" when unknown
// After a spot was tuned: the radio back and the tuned fields redrawn; else nothing.
void CallRadioBack(Station& station);

// Packet.
void CallPickSpot(Station& station);  // F7 with the TNC enabled (XOFF, list, XON, redraw)
void CallTogglePacketDisplay(Station& station, bool redraw_only);
void CallPacketWindow(Station& station);
void CallDxSpotEntry(Station& station);
void CallToggleChime(Station& station);

// Log store. InstallEntryChecks gives the store the entry-field checks, which also stamp
// Autopilot's frozen date and time; CallAddContact does it when start-up has not.
void InstallEntryChecks(Station& station);
// The country number the contact being entered is stored with: the one the entry screen
// settled for its call (a country of the table; MARS or maritime mobile when given), else,
// when the call came in another way (a spot) or its choice was never made, the call's
// UnaskedCountry; 0 without country tables.
int CountryToStore(Station& station);
// Checks, stores with CountryToStore (also written into contact) and counts.
bool CallAddContact(Station& station, ContactRecord& contact);
bool CallRebuildLog(Station& station);  // false on failure

// Statistics, printing, shell.
void CallShowWorkedConfirmedTotals(Station& station);
void CallShowCountryStatus(Station& station);
void CallShowZoneTotals(Station& station);
void CallUtilityMenu(Station& station);
void CallDosShell(Station& station);
void CallRunExternalProgram(Station& station);

}  // namespace mx
