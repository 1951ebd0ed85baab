#include "stats/counters.h"

#include <string>

namespace mx {

int BandNumber(std::string_view band) {
  std::string t;
  for (char c : band)
    if (c != ' ') t.push_back(c);
  static constexpr std::string_view kBands[] = {"160", "80", "40",  "30",  "20",  "17",  "15",
                                                "12",  "10", "6",   "144", "220", "432", "12G",
                                                "23G"};
  for (int i = 0; i < 15; ++i)
    if (t == kBands[i]) return i + 1;
  if (t.starts_with("OS")) return 16;  // OSCAR: satellite
  return 0;
}

int ModeNumber(std::string_view mode) {
  static constexpr std::string_view kModes[] = {"CW ", "SSB", "TTY", "AMT",
                                                "FM ", "PKT", "SST", "FST"};
  for (int i = 0; i < kModeCount; ++i)
    if (mode == kModes[i]) return i + 1;
  if (mode == "AM ") return 8;
  return 0;
}

int QslStatus(std::string_view qsl_received) {
  if (qsl_received.empty()) return 0;
  if (qsl_received[0] == 'Y') return 2;
  if (qsl_received[0] == 'N') return 1;
  return 0;
}

bool IsStateEntry(int country) { return country >= 330 && country <= 377; }

bool IsProvinceEntry(int country) {
  return (country >= 315 && country <= 323) || country == 378 || country == 379 ||
         country == 384 || country == 385;
}

bool IsStateCountry(int country) { return country == 328 || country == 329; }

int ParentCountry(int country) {
  if (IsStateEntry(country)) return 314;
  if (IsProvinceEntry(country)) return 324;
  return 0;
}

}  // namespace mx
