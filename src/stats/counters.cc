/*
 * Sorts QSL marks and country numbers into the classes the counters use, by fixed values and
 * ranges alone.
 */
#include "stats/counters.h"

namespace mx {

int QslStatus(std::string_view qsl_received) {
  if (qsl_received.empty()) return 0;
  // Just the first character is compared, and case matters: "Yes" gives 2, "y" gives 0.
  if (qsl_received[0] == 'Y') return 2;
  if (qsl_received[0] == 'N') return 1;
  return 0;
}

bool IsStateEntry(int country) {
  return country >= 330 && country <= 377;
}

bool IsProvinceEntry(int country) {
  return (country >= 315 && country <= 323) || country == 378 || country == 379 || country == 384 ||
         country == 385;
}

bool IsStateCountry(int country) {
  return country == 328 || country == 329;
}

int ParentCountry(int country) {
  if (IsStateEntry(country)) return 314;
  if (IsProvinceEntry(country)) return 324;
  return 0;
}

}  // namespace mx
