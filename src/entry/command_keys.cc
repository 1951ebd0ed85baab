/*
 * Turns the key that ended a field edit into an action on the entry row. DispatchExitKey looks the
 * key up in kCommandKeys and runs its handler with the Station. The handlers steer what is edited
 * next by changing station.entry.current_field, and they share the flags beside it and
 * station.contact. Work belonging to other features goes out through the Call functions or
 * RoundTableOperation. The toggles keep a flag and its status-line mark in step, while
 * BlankDisplay and UnblankDisplay are a pair that hand over the saved screen and edit colour.
 */
#include "entry/command_keys.h"

#include <algorithm>

#include "base/bytes.h"
#include "clock/clock_fields.h"
#include "clock/dates.h"
#include "clock/id_timer.h"
#include "convert/converters.h"
#include "entry/entry_ops.h"
#include "entry/entry_screen.h"
#include "entry/feature_calls.h"
#include "entry/save_contact.h"
#include "kit/exit_keys.h"
#include "kit/fixed_windows.h"
#include "kit/screen.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "station/entry_layout.h"
#include "station/modules.h"
#include "station/station.h"

namespace mx {
namespace {

platform::ScreenBuffer& Screen(Station& s) {
  return s.platform.console.Screen();
}

// Wraps from kFieldSave, or anything above it, to kFieldDate. It skips no field, unlike
// PreviousField, which does its own passing over.
void NextField(EntryState& e) {
  e.current_field = e.current_field >= kFieldSave ? kFieldDate : e.current_field + 1;
}

// A jump key: its target field becomes editable once (the return field is set by EditField).
void Jump(Station& s, VisitFlag flag, int field) {
  s.entry.visit[flag] = true;
  s.entry.current_field = field;
}

// With the packet display on this returns early and previous_found keeps its old value. Otherwise
// the country_contacts toggle selects 2 instead of 1, and the stored result later decides which
// branch ToggleRoundTable takes when it opens the table.
void EditPreviousContacts(Station& s) {
  EntryState& e = s.entry;
  if (e.packet_display_on) return;
  e.previous_found = CallEditPreviousContacts(s, e.country_contacts ? 2 : 1);
}

void RebuildMasterFile(Station& s) {
  if (CallRebuildLog(s)) return;
  // The rebuild has cleared the screen and written its report; our lines follow it.
  platform::ScreenBuffer& screen = Screen(s);
  // The cap of 22 leaves room for three lines and the cursor on a 25-row screen. A cursor on row
  // 10 gives text on rows 11 to 13 and the cursor on 14; one on row 24 gives text on rows 22 to 24
  // and the cursor on 25.
  int row = std::min(screen.Cursor().row + 1, 22);
  s.end_lines = {"There was an error rebuilding your", "database.  Please copy your current",
                 "backup to your Marantix directory"};
  for (size_t i = 0; i < s.end_lines.size(); ++i)
    screen.WriteText(1, row + static_cast<int>(i), s.end_lines[i], 0x07);
  screen.SetCursor(1, row + 3);
  s.entry.current_field = kFieldEndLoop;
}

void WorkedConfirmedTotals(Station& s) {
  CallShowWorkedConfirmedTotals(s);
}
// Country 0 means none has been determined, so there is no status to show.
void CountryStatus(Station& s) {
  if (s.entry.country != 0) CallShowCountryStatus(s);
}
void UtcOff(Station& s) {
  if (s.entry.autopilot) SetUtcState(s, false);
}
// Moves to the Date field whichever way the toggle went.
void AutopilotToDate(Station& s) {
  ToggleAutopilot(s);
  s.entry.current_field = kFieldDate;
}
void PickSpot(Station& s) {
  if (s.config.TncEnabled) CallPickSpot(s);
}
void PacketDisplay(Station& s) {
  if (s.config.TncEnabled) CallTogglePacketDisplay(s, false);
}
void PacketWindow(Station& s) {
  if (s.config.TncEnabled) CallPacketWindow(s);
}
void DxSpotEntry(Station& s) {
  if (s.config.TncEnabled) CallDxSpotEntry(s);
}
// The round-table keys other than F6 act only while the round table is on.
template <RoundTableOp kOperation>
void RoundTableKey(Station& s) {
  if (s.entry.round_table) RoundTableOperation(s, kOperation);
}
void PrintRoundTable(Station& s) {
  RoundTableOperation(s, kRoundTablePrint);
}
// Flag and field are template arguments because kCommandKeys holds plain function pointers that
// receive only the Station; each instantiation is a separate function with its target built in.
template <VisitFlag kFlag, EntryField kField>
void JumpKey(Station& s) {
  Jump(s, kFlag, kField);
}
template <int kDays>
void ShiftDateKey(Station& s) {
  ShiftDate(s, kDays);
}
void Next(Station& s) {
  NextField(s.entry);
}
void EnterKey(Station& s) {
  if (s.entry.current_field == kFieldSave)
    SaveContact(s);
  else
    NextField(s.entry);
}
// The row in the table makes Esc a known key whose action changes neither the field nor the
// contact.
void EscKey(Station&) {}  // the entry loop asks for confirmation

struct CommandKey {
  int exit_key;
  void (*run)(Station&);
};

// What each exit key of the entry row does; a key not here is no command, and the same field
// is edited again.
constexpr CommandKey kCommandKeys[] = {
    {display::kExitEsc, EscKey},
    {display::kExitEnter, EnterKey},
    {display::kExitTab, Next},
    {display::kExitPgUp, Next},
    {display::kExitCtrlF, Next},
    {display::kExitCtrlRight, Next},
    {display::kExitPgDn, PreviousField},
    {display::kExitCtrlA, PreviousField},
    {display::kExitCtrlLeft, PreviousField},
    {display::kExitShiftTab, PreviousField},
    {display::kExitAltQ, WorkedConfirmedTotals},
    {display::kExitAltW, CountryStatus},
    {display::kExitAltE, EditPreviousContacts},
    {display::kExitAltR, JumpKey<kVisitRemarks, kFieldRemarks>},
    {display::kExitAltT, ToggleIdTimer},
    {display::kExitAltU, CallUtilityMenu},
    {display::kExitAltI, RebuildMasterFile},
    {display::kExitAltO, CallDosShell},
    {display::kExitAltP, JumpKey<kVisitPower, kFieldPower>},
    {display::kExitAltA, AutopilotToDate},
    {display::kExitAltS, JumpKey<kVisitAddress, kFieldAddress1>},
    {display::kExitAltD, RoundTableKey<kRoundTableDelete>},
    {display::kExitAltF, JumpKey<kVisitFreq, kFieldFreq>},
    {display::kExitAltG, CallRunExternalProgram},
    {display::kExitAltL, UtcOff},
    {display::kExitAltZ, CallShowZoneTotals},
    {display::kExitAltX, PickCountry},
    {display::kExitAltC, ToggleCountryContacts},
    {display::kExitAltB, JumpKey<kVisitBand, kFieldBand>},
    {display::kExitAltN, ToggleRoundTable},
    {display::kExitAltM, JumpKey<kVisitMode, kFieldMode>},
    {display::kExitF1, ShowHelp},
    {display::kExitF2, ToggleRadio},
    {display::kExitF3, BlankDisplay},
    {display::kExitF4, ChooseDigitalMode},
    {display::kExitF5, ConversionUtilities},
    {display::kExitF6, PrintRoundTable},
    {display::kExitF7, PickSpot},
    {display::kExitF8, PacketDisplay},
    {display::kExitF9, RstDefaults},
    {display::kExitF10, QuickSave},
    {display::kExitUp, RoundTableKey<kRoundTableUp>},
    {display::kExitDown, RoundTableKey<kRoundTableDown>},
    {display::kExitShiftF8, PacketWindow},
    {display::kExitShiftF10, CallRadioBack},
    {display::kExitCtrlN, RoundTableKey<kRoundTableAddEntries>},
    {display::kExitAltF1, DxSpotEntry},
    {display::kExitAltF2, CallToggleChime},
    {display::kExitAltMinus, ShiftDateKey<-1>},
    {display::kExitAltEquals, ShiftDateKey<+1>},
};

}  // namespace

// A linear search is enough because each exit key has one row in the table. For a key without a
// row nothing runs, so current_field stays where it was.
void DispatchExitKey(Station& station, int exit_key) {
  for (const CommandKey& c : kCommandKeys) {
    if (c.exit_key == exit_key) {
      c.run(station);
      return;
    }
  }
}

// The QSL test comes first, so the address fields are passed over with Autopilot on or off unless
// VisitAddressFields is set. Because f is a reference, each assignment moves current_field itself.
void PreviousField(Station& station) {
  EntryState& e = station.entry;
  bool visit_address = station.config.VisitAddressFields != 0;
  int& f = e.current_field;
  if (f == kFieldQslSent && !visit_address) {
    f = kFieldQth;
  } else if (e.autopilot) {  // date and time, band to power are passed over
    // Two jumps differ from a plain step back: from Call the row wraps to kFieldSave, and from
    // Name it goes to kFieldRstReceived.
    f = f == kFieldCall ? kFieldSave : f == kFieldName ? kFieldRstReceived : f - 1;
  } else {
    f = f == kFieldDate ? kFieldSave : f - 1;
  }
}

// Flips the flag before drawing, so the text shows the new state. "ON " is padded to three
// characters to cover the last letter of "OFF".
void ToggleAutopilot(Station& station) {
  EntryState& e = station.entry;
  e.autopilot = !e.autopilot;
  if (e.autopilot) {
    Screen(station).WriteText(entry_layout::kAutopilotCol, entry_layout::kStatusRow, "ON ",
                              Attr(station, 48, 15));
    FireClockAtNextIdle(e);
  } else {
    Screen(station).WriteText(entry_layout::kAutopilotCol, entry_layout::kStatusRow, "OFF",
                              Attr(station, 52, 112));
  }
}

// Changes only the flag and its mark; EditPreviousContacts reads the flag the next time it runs.
void ToggleCountryContacts(Station& station) {
  EntryState& e = station.entry;
  e.country_contacts = !e.country_contacts;
  if (e.country_contacts)
    Screen(station).WriteText(entry_layout::kCountryContactsCol, entry_layout::kStatusRow, "ON ",
                              Attr(station, 52, 112));
  else
    Screen(station).WriteText(entry_layout::kCountryContactsCol, entry_layout::kStatusRow, "OFF",
                              Attr(station, 48, 15));
}

void RoundTableOperation(Station& station, RoundTableOp operation) {
  if (station.modules) station.modules->RoundTableOperation(station, operation);
}

void ToggleRoundTable(Station& station) {
  EntryState& e = station.entry;
  if (e.round_table) {
    // Closing needs a Y; with another answer the table stays open and nothing is changed.
    if (ShowWin(station, win::kRushuret, 0, true, true) != 'Y') return;
    // The flag must be cleared before the headings are written, since WriteModeHeading returns at
    // once while round_table is set. The close operation also runs first, so the headings are
    // drawn after it.
    e.round_table = false;
    RoundTableOperation(station, kRoundTableClose);
    WriteModeHeading(station, e.first_mode_column, entry_layout::kFirstModeRow);
    WriteModeHeading(station, e.second_mode_column, entry_layout::kSecondModeRow);
    return;
  }
  e.round_table = true;
  RoundTableOperation(station, kRoundTableOpen);
  // An earlier contact with the station leads to the question whether to add it to the table, and
  // declining leaves the table open without it. Without an earlier contact the entry of stations
  // starts directly.
  if (e.previous_found) {
    if (ShowWin(station, win::kAddtblmb, 2, true, true) == 'Y')
      RoundTableOperation(station, kRoundTableAddContact);
  } else {
    RoundTableOperation(station, kRoundTableAddEntries);
  }
}

void PickCountry(Station& station) {
  EntryState& e = station.entry;
  e.country = CallCountryListPick(station, e.country);
  // The field advances even when the pick returns 0; only the lookup and the QTH are skipped then.
  if (e.current_field == kFieldCall) e.current_field = kFieldRstSent;
  if (e.country == 0) return;
  CallResolveCall(station, "", true, true);  // the chosen country, shown
  // The country name fills the QTH only while it is blank, so text already typed there is kept.
  if (IsBlank(station.contact.Qth())) station.contact.SetPaddedQth(CallCountryName(station));
}

// The snapshot and the edit colour are both saved before they are overwritten. Edit attribute 0x00
// is black on black, so a field edited meanwhile does not show on the blank screen.
void BlankDisplay(Station& station) {
  EntryState& e = station.entry;
  if (e.display_blanked) {
    UnblankDisplay(station);
    return;
  }
  platform::ScreenBuffer& screen = Screen(station);
  e.blanked_screen = screen.Snapshot();
  e.blanked_edit_attr = e.edit_attr;
  e.edit_attr = 0x00;
  screen.Clear(0x00);
  screen.SetCursorShape(platform::CursorShape::kHidden);
  e.display_blanked = true;
}

void UnblankDisplay(Station& station) {
  EntryState& e = station.entry;
  // Without this test a call on a visible screen would load an old snapshot over it and swallow a
  // key.
  if (!e.display_blanked) return;
  e.edit_attr = e.blanked_edit_attr;  // the operator's edit colours, as before blanking
  Screen(station).Load(e.blanked_screen);
  Screen(station).SetCursorShape(platform::CursorShape::kUnderline);
  e.display_blanked = false;
  station.platform.console.TakeKey();  // the key that woke the screen is swallowed
  if (station.config.TncEnabled && e.packet_display_on) CallTogglePacketDisplay(station, true);
}

void RstDefaults(Station& station) {
  // Mode text is three characters wide, so CW is compared with its trailing blank. CW gets 599 and
  // other modes get 59 with a blank, which overwrites a third digit left on the row.
  std::string rst = station.contact.Mode() == "CW " ? "599" : "59 ";
  station.contact.SetRstSent(rst);
  station.contact.SetRstReceived(rst);
  ShowField(station, entry_layout::kRstSentCol, rst);
  ShowField(station, entry_layout::kRstReceivedCol, rst);
  // Two fields on; from the last fields this wraps like the next-field keys instead of
  // leaving the entry loop.
  int& f = station.entry.current_field;
  // For example, from kFieldSave the sum is kFieldSave + 2 and the subtraction leaves field 2.
  f += 2;
  if (f > kFieldSave) f -= kFieldSave;
}

void ShiftDate(Station& station, int days) {
  EntryState& e = station.entry;
  // Stops here with Autopilot on, and below when the stored date or time cannot be read; in both
  // cases the contact and the row stay untouched.
  if (e.autopilot) return;
  DayTime t;
  if (!ReadStoredDateTime(station.contact.Date(), station.contact.Time(), &t)) return;
  // The day is a running count, so month and year ends need no special handling: one day after 31
  // December comes out as 1 January. The seconds are left alone, so the time of day is kept.
  t.day += days;
  station.contact.SetDate(StoredDateOf(t.day));
  station.contact.SetTime(StoredTimeOf(t.seconds));
  e.shown_date = DateToShown(station.contact.Date(), station.config.DateOrder);
  ShowField(station, entry_layout::kDateCol, ShownDateText(e.shown_date));
  ShowField(station, entry_layout::kTimeCol, station.contact.Time());
}

// Flips the setting in station.config and redraws the mark, using the same cell that
// InitEntryState draws at start. The radio itself is not read here.
void ToggleRadio(Station& station) {
  station.config.RadioEnabled = station.config.RadioEnabled ? 0 : 1;
  if (station.config.RadioEnabled)
    Screen(station).Put(entry_layout::kRadioMarkCol, entry_layout::kStatusRow, {247, 78});
  else
    Screen(station).Put(entry_layout::kRadioMarkCol, entry_layout::kStatusRow, {' ', 48});
}

void ShowHelp(Station& station) {
  EntryState& e = station.entry;
  // Both suspensions must surround ShowWin, which holds control until the window is answered, and
  // must be lifted afterwards or the displays would stay frozen. The ID timer may be absent, hence
  // the two tests.
  e.clock_suspend = true;
  if (station.id_timer) station.id_timer->SetDisplaySuspended(true);
  ShowWin(station, win::kHelp, 2, true, true);
  if (station.id_timer) station.id_timer->SetDisplaySuspended(false);
  e.clock_suspend = false;
}

void ChooseDigitalMode(Station& station) {
  uint8_t k = ShowWin(station, win::kFsktype, 2, true, true);
  station.config.DigitalModePref = std::string(1, static_cast<char>(k));
}

}  // namespace mx
