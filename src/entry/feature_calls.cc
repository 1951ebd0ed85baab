#include "entry/feature_calls.h"

#include "base/unwind.h"
#include "browse/previous_contacts.h"
#include "countries/country_list.h"
#include "countries/country_tables.h"
#include "countries/location.h"
#include "countries/resolve_call.h"
#include "countries/unasked_country.h"
#include "entry/entry_ops.h"
#include "entry/field_check.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "logdb/rebuild.h"
#include "packet/chime.h"
#include "packet/dx_spot_entry.h"
#include "packet/dx_spots.h"
#include "packet/packet_window.h"
#include "print/print_menus.h"
#include "radio/band_mode.h"
#include "radio/radio_control.h"
#include "shell/dos_shell.h"
#include "station/station.h"
#include "stats/statistics_windows.h"

// The entry screen's calls into the other subsystems, in one place, so the field handlers and
// command keys name what they need and not how each subsystem is reached.
namespace mx {

ResolveResult CallResolveCall(Station& station, bool use_given, bool allow_choice) {
  return CallResolveCall(station, station.contact.Call(), use_given, allow_choice);
}

ResolveResult CallResolveCall(Station& station, const std::string& call, bool use_given,
                              bool allow_choice) {
  if (!station.countries) return {};
  // A failed read of the country file shows nothing; the entry goes on without a country.
  Status st = ResolveCall(station, call, &station.entry.country, use_given, allow_choice,
                          station.contact, false);
  station.entry.country_call = station.contact.Call();
  if (!st.ok()) return {};
  return {station.countries->country_found};
}

std::string CallCountryName(Station& station) {
  if (!station.countries) return {};
  return station.countries->buffer.CountryName();
}

void CallClearLocation(Station& station) {
  if (station.countries) ClearLocation(station);
}

void CallShowBandMarks(Station& station) {
  if (station.countries) ShowBandMarks(station, station.contact, station.countries->buffer);
}

int CallCountryListPick(Station& station, int current) {
  int country = current;
  CountryListPick(station, &country);
  return country;
}

PreviousResult CallShowPreviousContacts(Station& station) {
  PreviousContacts r = ShowPreviousContacts(station, station.contact.Call());
  return {r.found, r.filled};
}
void CallShowAllContacts(Station& station) {
  ShowAllContacts(station);
}
void CallShowCountryContacts(Station& station, int country) {
  ShowCountryContacts(station, country);
}
bool CallEditPreviousContacts(Station& station, int key_number) {
  return EditPreviousContacts(station, key_number);
}

bool CallReadRadio(Station& station) {
  return ReadRadio(station);
}

void CallShowRadioMark(Station& station) {
  ShowRadioMark(station);
}

// A radio that refuses a setting (CI-V's FA) or does not acknowledge it gets the same flash
// as a failed reading.
void CallSetRadioMode(Station& station, const std::string& mode, const std::string& freq) {
  if (!SetRadioMode(station, ModeToSend(mode, freq))) CheckRadioWarning(station);
}

void CallSetRadioFrequency(Station& station, const std::string& freq) {
  std::string digits = FrequencyDigitsOfText(freq);
  if (!digits.empty() && !SetRadioFrequency(station, digits)) CheckRadioWarning(station);
}

std::string CallBandOfFrequencyText(const std::string& freq) {
  return BandOfFrequencyText(freq);
}
void CallRadioBack(Station& station) {
  RadioBack(station);
}

void CallTogglePacketDisplay(Station& station, bool redraw_only) {
  TogglePacketDisplay(station, redraw_only);
}
void CallPickSpot(Station& station) {
  PickSpot(station);
}
void CallPacketWindow(Station& station) {
  PacketWindow(station);
}
void CallDxSpotEntry(Station& station) {
  DxSpotEntry(station);
}
void CallToggleChime(Station& station) {
  ToggleChime(station);
}

void InstallEntryChecks(Station& station) {
  if (!station.log) return;
  station.log->hooks.check_fields = [&station](ContactRecord& copy, int) {
    if (!StoreChecks(station, copy)) return false;
    // Under Autopilot the contact is stored with the date and time frozen when it began.
    if (station.entry.autopilot) {
      copy.SetDate(station.entry.frozen_date);
      copy.SetTime(station.entry.frozen_time);
    }
    return true;
  };
}

int CountryToStore(Station& station) {
  if (!station.countries) return 0;
  CountryTables& t = *station.countries;
  const EntryState& e = station.entry;
  const std::string call = station.contact.Call();
  if (e.country_call == call) {
    if (t.IsCountryNumber(e.country)) return e.country;
    // 999 is also what a choice nobody made leaves; a previous contact's MARS or maritime
    // mark was given (CountryFound), not left.
    bool marked = e.country == kMarsCountry || e.country == kMaritimeCountry;
    if (marked && t.country_found) return e.country;
  }
  return UnaskedCountry(t.assign(), t.exact_calls(), call);
}

namespace {

// A country the entry screen did not settle for this call (a spot's call, a choice never
// made) brings its own zone, as an import takes it: the row's zone belongs to another call.
void TakeZoneOfUnsettledCountry(Station& station, int country, ContactRecord& contact) {
  const EntryState& e = station.entry;
  if (!station.countries || (e.country_call == contact.Call() && e.country == country)) return;
  int zone = 0;
  if (UnaskedZone(*station.countries, country, contact.Call(), &zone))
    contact.SetCqZone(static_cast<uint8_t>(zone));
}

}  // namespace

bool CallAddContact(Station& station, ContactRecord& contact) {
  if (!station.log) return false;
  if (!station.log->hooks.check_fields) InstallEntryChecks(station);
  int country = CountryToStore(station);
  contact.SetCountry(static_cast<int16_t>(country));
  TakeZoneOfUnsettledCountry(station, country, contact);
  return station.log->AddContact(contact, country, station.entry.current_field, false, true);
}

bool CallRebuildLog(Station& station) {
  return !station.log || RebuildLog(station, *station.log, false);
}

void CallShowWorkedConfirmedTotals(Station& station) {
  // A country file that can no longer be read ends the run like any other table I/O error.
  if (station.countries) EndOnIoError(ShowWorkedConfirmedTotals(station));
}
void CallShowCountryStatus(Station& station) {
  if (station.countries) ShowCountryStatus(station, station.entry.country);
}
void CallShowZoneTotals(Station& station) {
  if (station.totals) ShowZoneTotals(station);
}
void CallUtilityMenu(Station& station) {
  UtilityMenu(station);
}

void CallDosShell(Station& station) {
  DosShell(station);
}
void CallRunExternalProgram(Station& station) {
  RunExternalProgram(station);
}

}  // namespace mx
