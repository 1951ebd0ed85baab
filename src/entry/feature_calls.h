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
ResolveResult CallResolveCall(Station& station, bool use_given, bool allow_choice);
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
bool CallReadRadio(Station& station);  // fills Freq, Mode and Band; false when no reading
void CallSetRadioMode(Station& station, const std::string& mode);
void CallSetRadioFrequency(Station& station, const std::string& digits);
std::string CallBandOfFrequencyText(const std::string& freq);  // "???" when unknown
bool CallRadioBack(Station& station);  // false when no setting was remembered

// Packet.
void CallSendPacketByte(Station& station, unsigned char byte);
bool CallDxSpotsList(Station& station);  // true when a spot was chosen (fills the entry)
void CallTogglePacketDisplay(Station& station, bool redraw_only);
void CallPacketWindow(Station& station);
void CallDxSpotEntry(Station& station);
void CallToggleChime(Station& station);

// Log store.
bool CallAddContact(Station& station, ContactRecord& contact);  // checks, stores, counts
bool CallRebuildLog(Station& station);                          // false on failure

// Statistics, printing, shell.
void CallShowWorkedConfirmedTotals(Station& station);
void CallShowCountryStatus(Station& station);
void CallShowZoneTotals(Station& station);
void CallUtilityMenu(Station& station);
void CallDosShell(Station& station);
void CallRunExternalProgram(Station& station);

}  // namespace mx
