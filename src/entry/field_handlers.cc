/*
 * Edits one field of the entry row and settles where the cursor goes next. RunFieldHandler picks a
 * handler by field number; the handler pads the contact's text to the field width and passes it to
 * EditField, which edits, stores and checks until the field may be left. The handler then does the
 * follow-up work, such as lookups after a call sign or radio settings after a frequency. Code that
 * redirects the cursor mostly sets current_field one below the field wanted, because the step
 * forward adds one.
 */
#include "entry/field_handlers.h"

#include <iterator>

#include "base/bytes.h"
#include "clock/dates.h"
#include "config/config_record.h"
#include "countries/country_tables.h"
#include "entry/entry_ops.h"
#include "entry/entry_screen.h"
#include "entry/feature_calls.h"
#include "entry/field_check.h"
#include "kit/console_keys.h"
#include "kit/exit_keys.h"
#include "kit/fixed_windows.h"
#include "kit/key_filter.h"
#include "logdb/contact_record.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/band_mode.h"
#include "radio/mode_table.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {
namespace {

using display::EditMode;

// The keys that jump to a field (Alt B, M, P, F, R, S), from where the edit returns.
bool IsJumpKey(int k) {
  using namespace display;
  for (int jump : {kExitAltB, kExitAltM, kExitAltP, kExitAltF, kExitAltR, kExitAltS})
    if (k == jump) return true;
  return false;
}

// Field editors read keys through the program's idle read; without one (a bare test station)
// they read the console directly.
int RunEditor(Station& station, const display::FieldSpec& spec, std::string& text) {
  platform::Console& console = station.platform.console;
  if (station.idle_read)
    return display::EditPictureField(console, *station.idle_read, spec, display::EntryKeyFilter,
                                     text);
  display::ConsoleKeyWaiter keys(console);
  return display::EditPictureField(console, keys, spec, display::EntryKeyFilter, text);
}

// Works both ways: shorter text gets trailing blanks and longer text is cut at n, so a
// 25-character name keeps its first 20.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Display-only drawing of a contact field on the entry row.
void DisplayOnly(Station& s, int col, std::string_view text, size_t width, uint8_t attr) {
  display::DrawPictured(s.platform.console.Screen(), col, s.entry.entry_row, text,
                        std::string(width, '>'), attr);
}

// A pop-up field (name, location, addresses, remarks): its window opens below the entry row
// and the field is edited one column and one row in from the window's corner.
int EditPopUp(Station& s, int window, int left, std::string& text, const StoreText& store,
              EditMode mode = EditMode::kTypeOver) {
  int row = s.entry.entry_row;
  ShowWinAt(s, window, left, row + 1);
  // The length of the text sets how many characters can be typed, so callers pad first: 20 for the
  // name, 30 for the others.
  int exit = EditField(s, left + 1, row + 2, text, std::string(text.size(), '#'), store, mode);
  RemoveWin(s, 0);
  return exit;
}

ContactRecord& C(Station& s) {
  return s.contact;
}

// The date check reads shown_date, so the editor stores there, and the contact gets the converted
// date once the edit is over. Autopilot skips the field because the stored copy takes the frozen
// date.
int DateField(Station& s) {
  EntryState& e = s.entry;
  if (e.autopilot) return kExitSkipField;
  platform::ScreenBuffer& screen = s.platform.console.Screen();
  for (int c = 2; c < 10; ++c) screen.PutAttr(c, e.entry_row, e.edit_attr);
  std::string shown = Pad(e.shown_date, 6);
  int exit = EditField(s, entry_layout::kDateCol, e.entry_row, shown, "&&/&&/&&",
                       [&](const std::string& t) { e.shown_date = t; });
  C(s).SetDate(DateToStored(e.shown_date, s.config.DateOrder));
  for (int c = 2; c < 10; ++c) screen.PutAttr(c, e.entry_row, e.normal_attr);
  return exit;
}

int TimeField(Station& s) {
  if (s.entry.autopilot) return kExitSkipField;
  std::string t = Pad(C(s).Time(), 4);
  return EditField(s, entry_layout::kTimeCol, s.entry.entry_row, t, "&&&&",
                   [&](const std::string& v) { C(s).SetTime(v); });
}

// After Enter on the call sign: the previous contacts, the country and the radio reading.
void AfterCall(Station& s) {
  EntryState& e = s.entry;
  ClearNameFields(s);
  // Taken when the call sign is entered, this pair is what the log store's check hook stamps on
  // the stored copy, however long the contact lasts.
  if (e.autopilot) {
    e.frozen_time = C(s).Time();
    e.frozen_date = C(s).Date();
  }
  if (IsBlank(C(s).Call())) {
    CallShowAllContacts(s);
    CallClearLocation(s);
    --e.current_field;
  } else if (e.country_contacts) {
    if (CallResolveCall(s, false, true).found) CallShowCountryContacts(s, e.country);
  } else {
    PreviousResult prev = CallShowPreviousContacts(s);
    e.previous_found = prev.found;
    e.exact_previous = prev.exact;
    // The contact now holds the earlier contact's data. Its country must be in e.country before
    // the call is resolved below, since use_given is then true.
    if (e.exact_previous) e.country = C(s).Country();
    // Without Y no choice is offered here; LocationField asks later when the setting is exactly N.
    if (!IsExactly(s.config.CountryPromptAtCall, "Y")) {
      if (!CallResolveCall(s, e.exact_previous, false).found) {
        CallClearLocation(s);
        platform::ScreenBuffer& screen = s.platform.console.Screen();
        for (int row : {entry_layout::kFirstModeRow, entry_layout::kSecondModeRow}) {
          uint8_t a = screen.Get(entry_layout::kLocationCol, row).attr;
          screen.WriteText(entry_layout::kLocationCol, row, std::string(26, ' '), a);
        }
      }
    } else {
      CallResolveCall(s, e.exact_previous, true);
    }
    if (e.exact_previous) {
      ShowField(s, entry_layout::kNameCol, C(s).Name().substr(0, 8));
      ShowField(s, entry_layout::kQthCol, C(s).Qth().substr(0, 11));
    }
  }
  // The call is tested too because only the lookup branch above renews previous_found; after a
  // blank call the flag may still describe an earlier one.
  if (e.previous_found && !IsBlank(C(s).Call()))
    CallShowBandMarks(s);
  else
    ClearNameFields(s);
  std::string call = Pad(C(s).Call(), 11);
  size_t blank = call.find(' ');
  // W1 has its first blank at index 2, so field 3 drops to 2 and the step forward gives 3 again.
  // K1A has it at 3 and passes; a call of eleven characters has none.
  if (blank != std::string::npos && blank < 3) --e.current_field;  // too short: stay here
  if (s.config.RadioEnabled) {
    e.last_radio_read_ok = ReadRadioIntoEntry(s);
    if (!e.last_radio_read_ok) CheckRadioWarning(s);
  }
}

int CallField(Station& s) {
  std::string call = Pad(C(s).Call(), 11);
  int exit = EditField(s, entry_layout::kCallCol, s.entry.entry_row, call, ">>>>>>>>>>>",
                       [&](const std::string& v) { C(s).SetCall(v); });
  if (exit == display::kExitEnter) AfterCall(s);
  return exit;
}

// A digital mode's signal-to-noise report starts with its sign; other reports are digits.
// While the row's mode is still to come the sign can be typed whatever the mode shown.
struct ReportPicture {
  std::string_view picture, allowed;
};
// The picture follows the same condition as ReportAccepted: with SSB shown and Autopilot off, -10
// can still be typed, and it is judged against the mode when that field is left with Enter.
ReportPicture ReportPictureOf(const Station& s) {
  if (IsDigitalMode(s.contact.Mode()) || ModeStillAhead(s)) return {"#&&", "+-0123456789"};
  return {"&&&", {}};
}

int ReportSentField(Station& s) {
  std::string r = Pad(C(s).RstSent(), 3);
  ReportPicture p = ReportPictureOf(s);
  int exit = EditField(
      s, entry_layout::kRstSentCol, s.entry.entry_row, r, p.picture,
      [&](const std::string& v) { C(s).SetRstSent(v); }, EditMode::kTypeOver, p.allowed);
  // The sent report replaces the received one, which then needs typing only when it differs. A
  // blank one copies nothing: CheckField has already set current_field to the time, one before the
  // call sign.
  if (exit == display::kExitEnter && !IsBlank(C(s).RstSent())) {
    C(s).SetRstReceived(C(s).RstSent());
    ShowField(s, entry_layout::kRstReceivedCol, C(s).RstReceived());
  }
  return exit;
}

int ReportReceivedField(Station& s) {
  std::string r = Pad(C(s).RstReceived(), 3);
  ReportPicture p = ReportPictureOf(s);
  return EditField(
      s, entry_layout::kRstReceivedCol, s.entry.entry_row, r, p.picture,
      [&](const std::string& v) { C(s).SetRstReceived(v); }, EditMode::kTypeOver, p.allowed);
}

int BandField(Station& s) {
  EntryState& e = s.entry;
  int exit = display::kExitEnter;
  if (e.visit[kVisitBand] || !e.autopilot) {
    std::string b = Pad(C(s).Band(), 3);
    exit = EditField(s, entry_layout::kBandCol, e.entry_row, b, ">>>",
                     [&](const std::string& v) { C(s).SetBand(v); });
    // Another exit key leaves the flag set, so the band stays open to editing under Autopilot.
    // FrequencyField, in contrast, clears its flag whatever the key.
    if (exit == display::kExitEnter) e.visit[kVisitBand] = false;
    s.config.DefaultBand = C(s).Band();
    if (e.autopilot) {
      // Autopilot normally passes over the frequency, so it has to follow the new band here. The
      // current text goes in first because an unknown band leaves it unchanged.
      std::string f = C(s).Freq();
      DefaultFrequency(s, C(s).Band(), f);
      C(s).SetFreq(f);
    }
    SwitchBandHeader(s);
  }
  if (exit == display::kExitEnter)
    DisplayOnly(s, entry_layout::kFreqCol, C(s).Freq(), 6, e.edit_attr);
  return exit;
}

// Sends Mode (SSB as LSB or USB by the frequency) to the radio.
void SendRadioMode(Station& s) {
  CallSetRadioMode(s, C(s).Mode(), C(s).Freq());
}

int FrequencyField(Station& s) {
  EntryState& e = s.entry;
  int exit = display::kExitEnter;
  if (e.visit[kVisitFreq] || !e.autopilot) {
    std::string f = Pad(C(s).Freq(), 6);
    exit = EditField(s, entry_layout::kFreqCol, e.entry_row, f, ">>>>>>",
                     [&](const std::string& v) { C(s).SetFreq(v); });
    std::string text = C(s).Freq();
    if (!text.empty() && text[0] == '0') {
      // 07.040 becomes 7.0400: the leading zero goes and zeros fill the end (not blanks).
      std::string rest = TrimRight(text.substr(1));
      // Trailing blanks have to go before the zeros are added: 014.2 becomes 14.200, where an
      // untrimmed text would end with a blank inside it.
      rest.resize(6, '0');
      C(s).SetFreq(rest);
      DisplayOnly(s, entry_layout::kFreqCol, rest, 6, e.normal_attr);
    }
    e.visit[kVisitFreq] = false;
    if (s.config.RadioEnabled) {
      // The mode is sent after the frequency text has been corrected, because that text decides
      // between LSB and USB for SSB. The pause separates the two settings.
      SendRadioMode(s);
      Pause(s, 300);
      CallSetRadioFrequency(s, C(s).Freq());
    }
    std::string band = CallBandOfFrequencyText(C(s).Freq());
    // An unrecognised frequency leaves the band as it was, and the band OSC is kept even when the
    // lookup names another.
    if (band != "???" && C(s).Band() != "OSC") {
      C(s).SetBand(band);
      s.config.DefaultBand = C(s).Band();
      ShowField(s, entry_layout::kBandCol, Pad(C(s).Band(), 3));
      SwitchBandHeader(s);
    }
  }
  C(s).SetPaddedFreq(C(s).Freq());
  return exit;
}

// The reports were typed before the mode was settled: one that does not fit the final mode
// (a dB figure left on an SSB contact) shows the report error and sends the cursor back to
// the report sent, which the next Enter reaches.
void ReturnToUnfitReports(Station& s) {
  if (ReportsFitMode(C(s))) return;
  ShowError(s, win::kReport);
  s.entry.return_field = 0;
  // Replaces any return EditField has just set up after a jump to the mode: 4 - 1 gives 3, and the
  // step forward lands on the report sent.
  s.entry.current_field = kFieldRstSent - 1;
}

int ModeField(Station& s) {
  EntryState& e = s.entry;
  if (e.visit[kVisitMode] || !e.autopilot) {
    std::string m = Pad(C(s).Mode(), 3);
    int exit = EditField(s, entry_layout::kModeCol, e.entry_row, m, ">>>",
                         [&](const std::string& v) { C(s).SetMode(v); });
    if (exit == display::kExitEnter) {
      // With the flag cleared, ModeStillAhead is false under Autopilot, so a report edited from
      // here on is held to this mode.
      e.visit[kVisitMode] = false;
      if (s.config.RadioEnabled) SendRadioMode(s);
      s.config.DefaultMode = C(s).Mode();
      AdjustModeColumn(s);
      CallShowBandMarks(s);
      ReturnToUnfitReports(s);
    }
    return exit;
  }
  // A good radio reading after the call sign has already supplied the mode, which the default must
  // not replace. The previous exit key is passed on unchanged.
  if (s.config.RadioEnabled && e.last_radio_read_ok) return e.exit_key;
  C(s).SetMode(s.config.DefaultMode);
  DisplayOnly(s, entry_layout::kModeCol, C(s).Mode(), 3, e.normal_attr);
  return kExitSkipField;
}

int PowerField(Station& s) {
  EntryState& e = s.entry;
  if (e.visit[kVisitPower] || !e.autopilot) {
    std::string p = Pad(C(s).Power(), 4);
    int exit = EditField(s, entry_layout::kPowerCol, e.entry_row, p, ">>>>",
                         [&](const std::string& v) { C(s).SetPower(v); });
    if (exit == display::kExitEnter) {
      e.visit[kVisitPower] = false;
      s.config.DefaultPower = C(s).Power();
    }
    return exit;
  }
  C(s).SetPower(s.config.DefaultPower);
  DisplayOnly(s, entry_layout::kPowerCol, C(s).Power(), 4, e.normal_attr);
  return kExitSkipField;
}

int NameField(Station& s) {
  std::string n = Pad(C(s).Name(), 20);
  int exit = EditPopUp(s, win::kName, entry_layout::kNamePopUpCol, n,
                       [&](const std::string& v) { C(s).SetName(v); });
  // The row shows 8 of the 20 characters; padding before the cut lets a short name overwrite the
  // rest of a longer one.
  ShowField(s, entry_layout::kNameCol, Pad(C(s).Name(), 20).substr(0, 8));
  return exit;
}

int LocationField(Station& s) {
  EntryState& e = s.entry;
  // Asks the country question that AfterCall put off. exit_key still holds the key that ended the
  // previous field, so arriving by a key other than Enter asks nothing, and neither does an exact
  // earlier contact.
  if (!e.country_contacts && IsExactly(s.config.CountryPromptAtCall, "N")) {
    if (!IsBlank(C(s).Call()) && e.exit_key == display::kExitEnter && !e.exact_previous &&
        CallResolveCall(s, false, true).found)
      C(s).SetPaddedQth("");
    // CountryFound of the latest resolution, here or at the call-sign field.
    bool found = s.countries && s.countries->country_found;
    if (IsBlank(C(s).Qth()) && found) C(s).SetPaddedQth(CallCountryName(s));
  }
  std::string q = Pad(C(s).Qth(), 30);
  int exit = EditPopUp(
      s, win::kQth, entry_layout::kTextPopUpCol, q, [&](const std::string& v) { C(s).SetQth(v); },
      EditMode::kEditInPlace);
  ShowField(s, entry_layout::kQthCol, Pad(C(s).Qth(), 30).substr(0, 11));
  return exit;
}

// Address lines and remarks: edited only when asked for (VisitAddressFields or a jump key).
int OptionalPopUp(Station& s, int window, VisitFlag flag, std::string value,
                  const StoreText& store) {
  EntryState& e = s.entry;
  if (!e.visit[flag] && !s.config.VisitAddressFields) return kExitSkipField;
  std::string t = Pad(value, 30);
  int exit = EditPopUp(s, window, entry_layout::kTextPopUpCol, t, store);
  ShowField(s, entry_layout::kQthCol, Pad(C(s).Qth(), 30).substr(0, 11));
  e.visit[flag] = false;
  return exit;
}

int Address1Field(Station& s) {
  // Done before OptionalPopUp decides whether to open the field, so it applies to a skipped
  // address too. Text already there is kept.
  if (!s.entry.previous_found && IsBlank(C(s).Address1())) C(s).SetPaddedAddress1("");
  return OptionalPopUp(s, win::kAddress1, kVisitAddress, C(s).Address1(),
                       [&](const std::string& v) { C(s).SetAddress1(v); });
}

int Address2Field(Station& s) {
  if (!s.entry.previous_found && IsBlank(C(s).Address2())) C(s).SetPaddedAddress2("");
  return OptionalPopUp(s, win::kAddress2, kVisitAddress, C(s).Address2(),
                       [&](const std::string& v) { C(s).SetAddress2(v); });
}

int RemarksField(Station& s) {
  if (!s.entry.previous_found) C(s).SetPaddedRemarks(C(s).Remarks());
  return OptionalPopUp(s, win::kRemarks, kVisitRemarks, C(s).Remarks(),
                       [&](const std::string& v) { C(s).SetRemarks(v); });
}

int QslSentField(Station& s) {
  std::string q = Pad(C(s).QslSent(), 1);
  // A blank left with Enter is stored first and then turned into N by CheckField, which relies on
  // EditField storing before it checks.
  return EditField(s, entry_layout::kQslSentCol, s.entry.entry_row, q, ">",
                   [&](const std::string& v) { C(s).SetQslSent(v); });
}

int QslReceivedField(Station& s) {
  std::string q = Pad(C(s).QslReceived(), 1);
  return EditField(s, entry_layout::kQslReceivedCol, s.entry.entry_row, q, ">",
                   [&](const std::string& v) { C(s).SetQslReceived(v); });
}

}  // namespace

// CheckField picks its rule by current_field, not by the column or picture, so current_field must
// name the field being edited. The store callback receives the text after each attempt, failed
// ones included.
int EditField(Station& station, int col, int row, std::string& text, std::string_view picture,
              const StoreText& store, EditMode mode, std::string_view allowed) {
  EntryState& e = station.entry;
  display::FieldSpec spec{col, row, picture, e.edit_attr, e.normal_attr, mode, allowed};
  size_t width = static_cast<size_t>(display::PictureWidth(picture));
  int exit = 0;
  for (;;) {
    exit = RunEditor(station, spec, text);
    // The checks count on full width: ModeTextValid compares with CW plus a blank, so the bare two
    // letters would fail.
    text = Pad(text, width);
    // Must come before the check, which reads the contact, or shown_date for the date, and not
    // this text.
    store(text);
    if (CheckField(station, e.current_field, row, exit, station.contact)) break;
  }
  if (IsJumpKey(exit)) {
    e.return_field = e.current_field;
  } else if (e.return_field != 0) {
    // Brings the cursor back after a jump: one made from the call sign sets return_field to 3, and
    // leaving the target field sets current_field to 2, one step before it. The date has no field
    // before it and is set directly.
    e.current_field = e.return_field == kFieldDate ? kFieldDate : e.return_field - 1;
    e.return_field = 0;
  }
  e.exit_key = exit;
  return exit;
}

void SwitchBandHeader(Station& s) {
  EntryState& e = s.entry;
  int b = BandNumber(C(s).Band());
  // vhf_layout remembers which header is up, so a window is drawn only when the band crosses 10:
  // going from 9 to 12 draws one, from 12 to 14 none. An unknown band has number 0 and counts as
  // below 10.
  if (b >= 10 && !e.vhf_layout) {
    ShowWin(s, win::kVhfovr, 0, false, false, true);
    e.vhf_layout = true;
  } else if (b < 10 && e.vhf_layout) {
    ShowWin(s, win::kHfover, 0, false, false, true);
    e.vhf_layout = false;
  } else {
    return;
  }
  CallShowBandMarks(s);
}

int RunFieldHandler(Station& station, int field) {
  // The handlers in field order, from kFieldDate.
  static constexpr int (*kHandlers[])(Station&) = {
      DateField,           TimeField,    CallField,      ReportSentField,
      ReportReceivedField, BandField,    FrequencyField, ModeField,
      PowerField,          NameField,    LocationField,  Address1Field,
      Address2Field,       RemarksField, QslSentField,   QslReceivedField};
  // This proves the count alone; two handlers in swapped places would still compile and each edit
  // the other's field.
  static_assert(std::size(kHandlers) == kFieldSave - kFieldDate);
  if (field < kFieldDate || field >= kFieldSave)
    return station.entry.exit_key;  // the save position has no editor
  int exit = kHandlers[field - kFieldDate](station);
  // Skipped fields need this, as EditField did not run for them; ModeField and LocationField read
  // the value left by the field before.
  station.entry.exit_key = exit;
  return exit;
}

}  // namespace mx
