/*
 * Converts between stored two-digit years and full years; on failure the output argument is left
 * untouched.
 */
#include "base/century_window.h"

namespace mx {

bool StoredYear(std::string_view stored_date, int* full_year) {
  if (stored_date.size() < 2) return false;
  char a = stored_date[0], b = stored_date[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *full_year = FullYear((a - '0') * 10 + (b - '0'));
  return true;
}

std::string FullYearDate(std::string_view stored_date) {
  int year = 0;
  // Year 2026 / 100 gives the 20 put in front. Only the two year digits are checked; the rest
  // passes through.
  if (!StoredYear(stored_date, &year)) return std::string(stored_date);
  return std::to_string(year / 100) + std::string(stored_date);
}

bool TwoDigitYear(int full_year, int* two_digits) {
  if (full_year < kWindowFirstYear || full_year > kWindowLastYear) return false;
  *two_digits = full_year % 100;
  return true;
}

}  // namespace mx
