/*
 * Converts dates and times between the stored digits, the operator's order and day and second
 * counts. Stored dates are YYMMDD and stored times HHMM. DateToShown and DateToStored only move
 * digit pairs and check nothing, so IsValidStoredDate is the test for a real calendar date.
 */
#include "clock/dates.h"

#include <cstdio>

#include "base/century_window.h"
#include "platform/clock.h"

namespace mx {
namespace {

std::string Pad6(std::string_view s) {
  std::string out(s.substr(0, 6));
  out.resize(6, ' ');
  return out;
}

// Signs and blanks are refused, and *out is left alone on failure.
bool ReadDigits(std::string_view s, size_t pos, size_t n, int* out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12; IsValidStoredDate checks that first.
int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

// Stored 260704 becomes 070426 for "M" and 040726 for "D"; another order leaves the year first.
std::string DateToShown(std::string_view stored, std::string_view order) {
  std::string s = Pad6(stored);  // YY MM DD
  if (order == "M") return s.substr(2, 2) + s.substr(4, 2) + s.substr(0, 2);
  if (order == "D") return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
  return s;
}

// For "D" this is the same swap as in DateToShown, as exchanging the outer pairs undoes itself.
std::string DateToStored(std::string_view shown, std::string_view order) {
  std::string s = Pad6(shown);
  if (order == "M") return s.substr(4, 2) + s.substr(0, 2) + s.substr(2, 2);  // MMDDYY
  if (order == "D") return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);  // DDMMYY
  return s;
}

std::string ShownDateText(std::string_view shown) {
  std::string s = Pad6(shown);
  return s.substr(0, 2) + "/" + s.substr(2, 2) + "/" + s.substr(4, 2);
}

bool IsValidStoredDate(std::string_view stored) {
  int year, mm, dd;
  if (!StoredYear(stored, &year) || !ReadDigits(stored, 2, 2, &mm) ||
      !ReadDigits(stored, 4, 2, &dd))
    return false;
  if (mm < 1 || mm > 12) return false;
  return dd >= 1 && dd <= DaysInMonth(year, mm);
}

DayTime AddSeconds(DayTime t, int64_t s) {
  int64_t total = t.seconds + s;
  int64_t days = total / 86400;
  int64_t rest = total % 86400;
  // Division truncates toward zero, so 1800 - 3600 = -1800 gives 0 days and a rest of -1800, which
  // becomes 84600 on the day before.
  if (rest < 0) {  // borrow a day when the seconds go below zero
    rest += 86400;
    --days;
  }
  return {t.day + days, rest};
}

std::string StoredDateOf(int64_t day) {
  int y, m, d;
  platform::CivilFromDays(day, &y, &m, &d);
  char buf[16];
  // The added 100 keeps the two digits from going negative for years below zero.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", ((y % 100) + 100) % 100, m, d);
  return buf;
}

// Seconds are dropped, not rounded: 84600 to 84659 all give 2330.
std::string StoredTimeOf(int64_t seconds) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60));
  return buf;
}

// Needs digits in both texts but does not check ranges; *out is written only once every part has
// been read.
bool ReadStoredDateTime(std::string_view date, std::string_view time, DayTime* out) {
  int year, mm, dd, hh = 0, mi = 0;
  if (!StoredYear(date, &year) || !ReadDigits(date, 2, 2, &mm) || !ReadDigits(date, 4, 2, &dd))
    return false;
  if (!ReadDigits(time, 0, 2, &hh) || !ReadDigits(time, 2, 2, &mi)) return false;
  out->day = platform::DaysFromCivil(year, mm, dd);
  out->seconds = hh * 3600 + mi * 60;
  return true;
}

}  // namespace mx
