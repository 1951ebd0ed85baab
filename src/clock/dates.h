// Dates and times as the log holds them: the stored date YYMMDD (its two-digit year read
// through the century window of base/century_window.h), the stored time HHMM, and the shown date
// (six digits in the operator's DateOrder, drawn with "/" between the pairs). Date arithmetic works
// on day numbers and seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mx {

// Pairs of digits moved by DateOrder ("M" MMDDYY, "D" DDMMYY, "Y" YYMMDD); nothing is
// checked. An order that is none of M, D, Y leaves the digits as they are.
std::string DateToShown(std::string_view stored, std::string_view order);
std::string DateToStored(std::string_view shown, std::string_view order);
// The shown digits drawn as "12/31/92".
std::string ShownDateText(std::string_view shown);

// YYMMDD with month 1..12 and day within that month of its full year (leap years counted:
// 000229 is 29 February 2000).
bool IsValidStoredDate(std::string_view stored);

// A moment as a day number (days since 1970-01-01) and seconds since midnight.
struct DayTime {
  int64_t day = 0;
  int64_t seconds = 0;
};
// Adds s seconds (may be negative), carrying whole days into the day number.
DayTime AddSeconds(DayTime t, int64_t s);
// Stored date and time texts of a moment, and back (false when the texts do not read).
std::string StoredDateOf(int64_t day);
std::string StoredTimeOf(int64_t seconds);
bool ReadStoredDateTime(std::string_view date, std::string_view time, DayTime* out);

}  // namespace mx
