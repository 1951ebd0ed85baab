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
#include "kit/fixed_windows.h"
#include "kit/screen.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "station/modules.h"
#include "station/station.h"

namespace mx {
namespace {

platform::ScreenBuffer& Screen(Station& s) {
  return s.platform.console.Screen();
}

void NextField(EntryState& e) {
  e.current_field = e.current_field >= 17 ? 1 : e.current_field + 1;
}

// A jump key: its target field becomes editable once (the return field is set by EditField).
void Jump(Station& s, VisitFlag flag, int field) {
  s.entry.visit[flag] = true;
  s.entry.current_field = field;
}

void EditPreviousContacts(Station& s) {
  EntryState& e = s.entry;
  if (e.packet_display_on) return;
  e.previous_found = CallEditPreviousContacts(s, e.country_contacts ? 2 : 1);
}

void RebuildMasterFile(Station& s) {
  if (CallRebuildLog(s)) return;
  // The rebuild has cleared the screen and written its report; our lines follow it.
  platform::ScreenBuffer& screen = Screen(s);
  int row = std::min(screen.Cursor().row + 1, 22);
  s.end_lines = {"There was an error rebuilding your", "database.  Please copy your current",
                 "backup to your Marantix directory"};
  for (size_t i = 0; i < s.end_lines.size(); ++i)
    screen.WriteText(1, row + static_cast<int>(i), s.end_lines[i], 0x07);
  screen.SetCursor(1, row + 3);
  s.entry.current_field = 18;  // ends the entry loop
}

// The commands of the Alt letters (scan codes 16..50).
bool DispatchAltKey(Station& s, int k) {
  EntryState& e = s.entry;
  switch (k) {
    case 16:
      CallShowWorkedConfirmedTotals(s);
      break;
    case 17:
      if (e.country != 0) CallShowCountryStatus(s);
      break;
    case 18:
      EditPreviousContacts(s);
      break;
    case 19:
      Jump(s, kVisitRemarks, 14);
      break;
    case 20:
      ToggleIdTimer(s);
      break;
    case 22:
      CallUtilityMenu(s);
      break;
    case 23:
      RebuildMasterFile(s);
      break;
    case 24:
      CallDosShell(s);
      break;
    case 25:
      Jump(s, kVisitPower, 9);
      break;
    case 30:
      ToggleAutopilot(s);
      e.current_field = 1;
      break;
    case 31:
      Jump(s, kVisitAddress, 12);
      break;
    case 32:
      if (e.round_table) RoundTableOperation(s, 6);
      break;
    case 33:
      Jump(s, kVisitFreq, 7);
      break;
    case 34:
      CallRunExternalProgram(s);
      break;
    case 38:
      if (e.autopilot) SetUtcState(s, false);
      break;
    case 44:
      CallShowZoneTotals(s);
      break;
    case 45:
      PickCountry(s);
      break;
    case 46:
      ToggleCountryContacts(s);
      break;
    case 48:
      Jump(s, kVisitBand, 6);
      break;
    case 49:
      ToggleRoundTable(s);
      break;
    case 50:
      Jump(s, kVisitMode, 8);
      break;
    default:
      return false;
  }
  return true;
}

// The function keys and the other command keys.
void DispatchOtherKey(Station& s, int k) {
  EntryState& e = s.entry;
  bool tnc = s.config.TncEnabled != 0;
  switch (k) {
    case 59:
      ShowHelp(s);
      break;
    case 60:
      ToggleRadio(s);
      break;
    case 61:
      BlankDisplay(s);
      break;
    case 62:
      ChooseDigitalMode(s);
      break;
    case 63:
      ConversionUtilities(s);
      break;
    case 64:
      RoundTableOperation(s, 7);
      break;
    case 65:
      if (tnc) CallPickSpot(s);
      break;
    case 66:
      if (tnc) CallTogglePacketDisplay(s, false);
      break;
    case 67:
      RstDefaults(s);
      break;
    case 68:
      QuickSave(s);
      break;
    case 72:
      if (e.round_table) RoundTableOperation(s, 4);
      break;
    case 80:
      if (e.round_table) RoundTableOperation(s, 5);
      break;
    case 91:
      if (tnc) CallPacketWindow(s);
      break;
    case 93:
      CallRadioBack(s);
      break;
    case 97:
      if (e.round_table) RoundTableOperation(s, 1);
      break;
    case 104:
      if (tnc) CallDxSpotEntry(s);
      break;
    case 105:
      CallToggleChime(s);
      break;
    case 130:
      ShiftDate(s, -1);
      break;
    case 131:
      ShiftDate(s, +1);
      break;
    default:
      break;  // not a command: the same field is edited again
  }
}

}  // namespace

void DispatchExitKey(Station& station, int exit_key) {
  EntryState& e = station.entry;
  switch (exit_key) {
    case 1:
      return;  // Esc: the entry loop asks for confirmation
    case 15:
    case 73:
    case 99:
    case 116:
      NextField(e);
      return;
    case 81:
    case 98:
    case 115:
    case 150:
      PreviousField(station);
      return;
    case 28:
      if (e.current_field == 17)
        SaveContact(station);
      else
        NextField(e);
      return;
    default:
      if (!DispatchAltKey(station, exit_key)) DispatchOtherKey(station, exit_key);
  }
}

void PreviousField(Station& station) {
  EntryState& e = station.entry;
  bool visit_address = station.config.VisitAddressFields != 0;
  int& f = e.current_field;
  if (f == 15 && !visit_address) {
    f = 11;
  } else if (e.autopilot) {
    f = f == 3 ? 17 : f == 10 ? 5 : f - 1;
  } else {
    f = f == 1 ? 17 : f - 1;
  }
}

void ToggleAutopilot(Station& station) {
  EntryState& e = station.entry;
  e.autopilot = !e.autopilot;
  if (e.autopilot) {
    Screen(station).WriteText(24, 25, "ON ", Attr(station, 48, 15));
    FireClockAtNextIdle(e);
  } else {
    Screen(station).WriteText(24, 25, "OFF", Attr(station, 52, 112));
  }
}

void ToggleCountryContacts(Station& station) {
  EntryState& e = station.entry;
  e.country_contacts = !e.country_contacts;
  if (e.country_contacts)
    Screen(station).WriteText(55, 25, "ON ", Attr(station, 52, 112));
  else
    Screen(station).WriteText(55, 25, "OFF", Attr(station, 48, 15));
}

void RoundTableOperation(Station& station, int operation) {
  if (station.modules) station.modules->RoundTableOperation(station, operation);
}

void ToggleRoundTable(Station& station) {
  EntryState& e = station.entry;
  if (e.round_table) {
    if (ShowWin(station, win::kRuSureRet, 0, true, true) != 'Y') return;
    e.round_table = false;
    RoundTableOperation(station, 3);
    WriteModeHeading(station, e.first_mode_column, 20);
    WriteModeHeading(station, e.second_mode_column, 22);
    return;
  }
  e.round_table = true;
  RoundTableOperation(station, 2);
  if (e.previous_found) {
    if (ShowWin(station, win::kAddTblMb, 2, true, true) == 'Y') RoundTableOperation(station, 0);
  } else {
    RoundTableOperation(station, 1);
  }
}

void PickCountry(Station& station) {
  EntryState& e = station.entry;
  e.country = CallCountryListPick(station, e.country);
  if (e.current_field == 3) e.current_field = 4;
  if (e.country == 0) return;
  CallResolveCall(station, "", true, true);  // the chosen country, shown
  if (IsBlank(station.contact.Qth())) station.contact.SetPaddedQth(CallCountryName(station));
}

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
  if (!e.display_blanked) return;
  e.edit_attr = e.blanked_edit_attr;  // the operator's edit colours, as before blanking
  Screen(station).Load(e.blanked_screen);
  Screen(station).SetCursorShape(platform::CursorShape::kUnderline);
  e.display_blanked = false;
  station.platform.console.TakeKey();  // the key that woke the screen is swallowed
  if (station.config.TncEnabled && e.packet_display_on) CallTogglePacketDisplay(station, true);
}

void RstDefaults(Station& station) {
  std::string rst = station.contact.Mode() == "CW " ? "599" : "59 ";
  station.contact.SetRstSent(rst);
  station.contact.SetRstReceived(rst);
  ShowField(station, 28, rst);
  ShowField(station, 32, rst);
  // Two fields on; from the last fields this wraps like the next-field keys instead of
  // leaving the entry loop.
  int& f = station.entry.current_field;
  f += 2;
  if (f > 17) f -= 17;
}

void ShiftDate(Station& station, int days) {
  EntryState& e = station.entry;
  if (e.autopilot) return;
  DayTime t;
  if (!ReadStoredDateTime(station.contact.Date(), station.contact.Time(), &t)) return;
  t.day += days;
  station.contact.SetDate(StoredDateOf(t.day));
  station.contact.SetTime(StoredTimeOf(t.seconds));
  e.shown_date = DateToShown(station.contact.Date(), station.config.DateOrder);
  ShowField(station, 2, ShownDateText(e.shown_date));
  ShowField(station, 11, station.contact.Time());
}

void ToggleRadio(Station& station) {
  station.config.RadioEnabled = station.config.RadioEnabled ? 0 : 1;
  CallShowRadioMark(station);
}

void ShowHelp(Station& station) {
  EntryState& e = station.entry;
  e.clock_suspend = true;
  if (station.id_timer) station.id_timer->SetDisplaySuspended(true);
  ShowWin(station, win::kHelp, 2, true, true);
  if (station.id_timer) station.id_timer->SetDisplaySuspended(false);
  e.clock_suspend = false;
}

void ChooseDigitalMode(Station& station) {
  uint8_t k = ShowWin(station, win::kFskType, 2, true, true);
  station.config.DigitalModePref = std::string(1, static_cast<char>(k));
}

}  // namespace mx
