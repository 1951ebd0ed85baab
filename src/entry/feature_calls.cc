#include "entry/feature_calls.h"

#include "logdb/contact_record.h"
#include "station/station.h"

// Each call below is wired to its subsystem once that subsystem is linked into the build;
// a call still marked PENDING returns "nothing happened".
namespace mx {

// PENDING(countries): ResolveCall, CountryName, ClearLocation, ShowBandMarks, CountryListPick.
ResolveResult CallResolveCall(Station&, bool, bool) { return {}; }
std::string CallCountryName(Station&) { return {}; }
void CallClearLocation(Station&) {}
void CallShowBandMarks(Station&) {}
int CallCountryListPick(Station&, int) { return 0; }

// PENDING(packet, logdb browser): the previous-contacts panel and the browser.
PreviousResult CallShowPreviousContacts(Station&) { return {}; }
void CallShowAllContacts(Station&) {}
void CallShowCountryContacts(Station&, int) {}
bool CallEditPreviousContacts(Station& station, int) { return station.entry.previous_found; }

// PENDING(radio): ReadRadio, SetRadioMode, SetRadioFrequency, BandOfFrequencyText, RadioBack.
bool CallReadRadio(Station&) { return false; }
void CallSetRadioMode(Station&, const std::string&) {}
void CallSetRadioFrequency(Station&, const std::string&) {}
std::string CallBandOfFrequencyText(const std::string&) { return "???"; }
bool CallRadioBack(Station&) { return false; }

// PENDING(packet): the packet port and the packet features.
void CallSendPacketByte(Station&, unsigned char) {}
bool CallDxSpotsList(Station&) { return false; }
void CallTogglePacketDisplay(Station&, bool) {}
void CallPacketWindow(Station&) {}
void CallDxSpotEntry(Station&) {}
void CallToggleChime(Station&) {}

// PENDING(logdb): AddContact and RebuildLog of the log store.
bool CallAddContact(Station&, ContactRecord&) { return false; }
bool CallRebuildLog(Station&) { return true; }

// PENDING(stats, print, shell).
void CallShowWorkedConfirmedTotals(Station&) {}
void CallShowCountryStatus(Station&) {}
void CallShowZoneTotals(Station&) {}
void CallUtilityMenu(Station&) {}
void CallDosShell(Station&) {}
void CallRunExternalProgram(Station&) {}

}  // namespace mx
