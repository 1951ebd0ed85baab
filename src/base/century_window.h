// The century of a stored two-digit year. The log keeps dates as YYMMDD; the window POSIX
// strptime %y uses reads 69..99 as 1969..1999 and 00..68 as 2000..2068. Every check, key,
// comparison, date range and export of a stored date reads its year through FullYear, so the
// window is decided here and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace mx {

constexpr int kWindowFirstYear = 1969;
constexpr int kWindowLastYear = 2068;

// The full year of two digits 0..99.
constexpr int FullYear(int two_digits) {
  return two_digits >= kWindowFirstYear % 100 ? 1900 + two_digits : 2000 + two_digits;
}

// The full year of a stored date's first two characters; false when they are not two digits.
bool StoredYear(std::string_view stored_date, int* full_year);

// The stored date YYMMDD written with its full year, YYYYMMDD ("261220" -> "20261220"); a
// text whose year is not two digits comes back as it is.
std::string FullYearDate(std::string_view stored_date);

// The two stored digits of a full year; false outside the window (an imported 1968 or 2069
// has no stored form that reads back as itself).
bool TwoDigitYear(int full_year, int* two_digits);

}  // namespace mx
