// The numbers the worked/confirmed counters are addressed by (bands and modes by the numbers of
// radio/band_mode.h), and the counter rules shared by every place that changes them. A band,
// mode or QSL status of 0 means "not counted".
// Counters are unsigned bytes that saturate: an increment stops at 254, a decrement at 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "radio/band_mode.h"

namespace mx {

constexpr int kZoneCount = 40;  // CQ zones
constexpr int kMaxCountries = 400;
constexpr int kBand30m = 4;  // left out of the mixed-mode total
constexpr uint8_t kCounterLimit = 254;

// Worked/confirmed index inside a counter pair.
enum CounterKind { kWorked = 1, kConfirmed = 2 };

// From the first character of QslReceived: "Y" 2 (confirmed), "N" 1 (worked), else 0.
int QslStatus(std::string_view qsl_received);

// Sub-entries: parts of a country counted for their parent as well.
bool IsStateEntry(int country);     // 330..377, parent 314
bool IsProvinceEntry(int country);  // 315..323, 378, 379, 384, 385, parent 324
bool IsStateCountry(int country);   // 328, 329: states with no parent
// 314 for a state entry, 324 for a province entry, 0 otherwise.
int ParentCountry(int country);
// Counted as a state of the state statistics (state entries and state countries).
inline bool IsState(int country) {
  return IsStateEntry(country) || IsStateCountry(country);
}

// Saturating changes of one counter byte.
inline void IncrementCounter(uint8_t& c) {
  if (c < kCounterLimit) ++c;
}
inline void DecrementCounter(uint8_t& c) {
  if (c > 0) --c;
}

}  // namespace mx
