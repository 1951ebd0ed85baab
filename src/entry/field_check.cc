#include "entry/field_check.h"

#include <cstdlib>

#include "base/bytes.h"
#include "clock/dates.h"
#include "config/config_record.h"
#include "entry/digital_mode_list.h"
#include "kit/exit_keys.h"
#include "kit/fixed_windows.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "radio/band_mode.h"
#include "radio/mode_table.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {

bool TimeTextValid(const std::string& time) {
  // The whole text must read as a number: blanks are part of it, so "24  " fails.
  if (time.empty()) return false;
  long v = 0;
  for (char c : time) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v < 2360;
}

bool CallTextValid(const std::string& call) {
  if (call.empty() || call[0] == ' ' || IsBlank(call) || call.size() <= 2) return true;
  size_t blank = call.find(' ');
  if (blank == std::string::npos) return true;  // a call filling every position is not checked
  for (size_t i = 0; i < blank; ++i) {
    int c = static_cast<unsigned char>(call[i]);
    if (!((c >= 47 && c <= 90) || c == 92)) return false;
  }
  return true;
}

bool ReportTextValid(const std::string& r) {
  std::string s = r;
  s.resize(3, ' ');
  return s[0] >= '2' && s[0] <= '5' && s[1] != ' ' && s[1] != '0' && s[2] != '0';
}

bool ReportValidForMode(const std::string& report, const std::string& mode) {
  return ReportTextValid(report) || (IsDigitalMode(mode) && DbReportValid(report));
}

bool ModeStillAhead(const Station& station) {
  return !station.entry.autopilot || station.entry.visit[kVisitMode];
}

bool ReportsFitMode(const ContactRecord& contact) {
  for (const std::string& r : {contact.RstSent(), contact.RstReceived()})
    if (!IsBlank(r) && !ReportValidForMode(r, contact.Mode())) return false;
  return true;
}

bool FreqTextValid(const std::string& freq) {
  size_t blank = freq.find(' ', 1);
  if (blank == std::string::npos) return true;  // checked only with a blank after position 1
  for (size_t i = 0; i < blank; ++i)
    if (!(freq[i] == '.' || (freq[i] >= '0' && freq[i] <= '9'))) return false;
  return true;
}

bool ModeTextValid(const std::string& mode, bool am_allowed) {
  static const char* const kModes[] = {"CW ", "SSB", "TTY", "AMT", "FM ", "PKT", "SST", "FST"};
  for (const char* m : kModes)
    if (mode == m) return true;
  if (mode.size() == 3 && IsDigitalMode(mode)) return true;
  return am_allowed && mode == "AM ";
}

bool PowerTextValid(const std::string& power) {
  std::string s;
  for (char c : power)
    if (c != ' ') s.push_back(c);
  if (s.empty()) return false;
  // A real number as the run-time reads one: sign, digits with an optional point, exponent.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

namespace {

// A blank QSL letter is checked as "N" and becomes "N" in the entry's own record; a copy the
// log store checks keeps its blank.
std::string QslLetter(Station& station, int field, int row, ContactRecord& contact) {
  bool sent = field == kFieldQslSent;
  std::string stored = sent ? contact.QslSent() : contact.QslReceived();
  if (!IsBlank(stored)) return stored;
  sent ? station.contact.SetQslSent("N") : station.contact.SetQslReceived("N");
  if (station.entry.hold_clock && row != 0)
    station.platform.console.Screen().WriteText(
        sent ? entry_layout::kQslSentCol : entry_layout::kQslReceivedCol, row, "N",
        station.entry.normal_attr);
  return std::string(1, 'N');
}

// The entry row types its reports before its mode: while the mode is still to come a report
// of either form passes here, and the mode field checks it against the final mode. The log
// store's checks (row 0) always see the final mode.
bool ReportAccepted(const Station& station, int row, const ContactRecord& contact,
                    const std::string& report) {
  if (row != 0 && ModeStillAhead(station)) return ReportTextValid(report) || DbReportValid(report);
  return ReportValidForMode(report, contact.Mode());
}

bool Fail(Station& station, int window) {
  ShowError(station, window);
  return false;
}

// MODEERR.WIN names the modes of old; the digital modes are listed beside it while it waits.
bool FailMode(Station& station) {
  DigitalModeList list(station);
  return Fail(station, win::kModeerr);
}

}  // namespace

bool StoreChecks(Station& station, ContactRecord& copy) {
  for (int field : {kFieldTime, kFieldCall, kFieldRstSent, kFieldRstReceived, kFieldBand,
                    kFieldFreq, kFieldMode, kFieldPower, kFieldQslSent, kFieldQslReceived}) {
    if (!CheckField(station, field, 0, display::kExitEnter, copy)) {
      ShowError(station, win::kRecord);
      return false;
    }
  }
  return true;
}

bool CheckField(Station& station, int field, int row, int exit_key, ContactRecord& contact) {
  if (exit_key != display::kExitEnter) return true;
  switch (field) {
    case kFieldDate:
      return IsValidStoredDate(DateToStored(station.entry.shown_date, station.config.DateOrder))
                 ? true
                 : Fail(station, win::kDate);
    case kFieldTime:
      return TimeTextValid(contact.Time()) || Fail(station, win::kTime);
    case kFieldCall:
      return CallTextValid(contact.Call()) || Fail(station, win::kCall);
    case kFieldRstSent:
      if (IsBlank(contact.RstSent())) {
        if (row != 0) station.entry.current_field = kFieldTime;
        return true;
      }
      return ReportAccepted(station, row, contact, contact.RstSent()) ||
             Fail(station, win::kReport);
    case kFieldRstReceived:
      return ReportAccepted(station, row, contact, contact.RstReceived()) ||
             Fail(station, win::kReport);
    case kFieldBand:
      return BandNumber(contact.Band()) != 0 || Fail(station, win::kBand);
    case kFieldFreq:
      return FreqTextValid(contact.Freq()) || Fail(station, win::kFreq);
    case kFieldMode:
      return ModeTextValid(contact.Mode(), IsExactly(station.config.AmModeColumn, "Y")) ||
             FailMode(station);
    case kFieldPower:
      return PowerTextValid(contact.Power()) || Fail(station, win::kPower);
    case kFieldQslSent: {
      std::string l = QslLetter(station, field, row, contact);
      return (l.size() == 1 && std::string("YNLBDM").find(l[0]) != std::string::npos) ||
             Fail(station, win::kQsl);
    }
    case kFieldQslReceived: {
      std::string l = QslLetter(station, field, row, contact);
      return l == "Y" || l == "N" || Fail(station, win::kQsl1);
    }
    default:
      return true;
  }
}

}  // namespace mx
