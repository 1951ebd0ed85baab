#include "stats/counters.h"

#include "radio/mode_table.h"

namespace mx {

int BandNumber(std::string_view band) {
  // Called for every contact of a rebuild, so the blanks are dropped into a small buffer.
  char t[8];
  size_t n = 0;
  for (char c : band) {
    if (c == ' ') continue;
    if (n == sizeof t) return 0;  // longer than any band text
    t[n++] = c;
  }
  const std::string_view text(t, n);
  static constexpr std::string_view kBands[] = {"160", "80", "40",  "30",  "20",  "17",  "15", "12",
                                                "10",  "6",  "144", "220", "432", "12G", "23G"};
  for (int i = 0; i < 15; ++i) {
    const std::string_view b = kBands[i];
    if (b.size() == n && b[0] == t[0] && (n < 2 || b[1] == t[1]) && (n < 3 || b[2] == t[2]))
      return i + 1;
  }
  if (n >= 2 && t[0] == 'O' && t[1] == 'S') return 16;  // OSCAR: satellite
  return 0;
}

int ModeNumber(std::string_view mode) {
  if (mode.size() != 3) return 0;
  // The three characters as one number, so each mode is a single comparison.
  auto code = [](std::string_view t) {
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 | static_cast<uint8_t>(t[2]);
  };
  static constexpr std::string_view kModes[] = {"CW ", "SSB", "TTY", "AMT", "FM ",
                                                "PKT", "SST", "FST", "AM "};
  const uint32_t c = code(mode);
  for (int i = 0; i < 9; ++i)
    if (c == code(kModes[i])) return i < kModeCount ? i + 1 : 8;  // "AM " shares FST's slot
  return IsDigitalMode(mode) ? kDigitalModeNumber : 0;
}

int QslStatus(std::string_view qsl_received) {
  if (qsl_received.empty()) return 0;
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
