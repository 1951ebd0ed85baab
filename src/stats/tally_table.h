// The country records as the totals code sees them: 294-byte records whose Tally bytes it
// reads and rewrites, one record at a time, through a country buffer. The program's form sits
// on the country tables (country_tally_table.h); tests use an in-memory table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/status.h"

namespace mx {

namespace country_layout {
constexpr size_t kRecordSize = 294;
constexpr size_t kCountryName = 6;  // text 13
constexpr size_t kCountryNameWidth = 13;
constexpr size_t kCqZone = 20;
constexpr size_t kDeleted = 36;
constexpr size_t kTally = 38;  // [band 1..16][mode 1..8][worked, confirmed]
constexpr size_t kTallySize = 256;
}  // namespace country_layout
static_assert(country_layout::kTally + country_layout::kTallySize == country_layout::kRecordSize);

using CountryBytes = std::array<uint8_t, country_layout::kRecordSize>;

// Offset of a Tally counter in a country record; band 1..16, mode 1..8, kind 1 or 2.
constexpr size_t TallyOffset(int band, int mode, int kind) {
  return country_layout::kTally + 16 * (band - 1) + 2 * (mode - 1) + (kind - 1);
}
inline uint8_t& TallyCounter(CountryBytes& rec, int band, int mode, int kind) {
  return rec[TallyOffset(band, mode, kind)];
}
inline uint8_t TallyCounter(const CountryBytes& rec, int band, int mode, int kind) {
  return rec[TallyOffset(band, mode, kind)];
}
inline bool CountryDeleted(const CountryBytes& rec) {
  return rec[country_layout::kDeleted] != 0;
}
std::string CountryNameOf(const CountryBytes& rec);

class TallyTable {
 public:
  virtual ~TallyTable() = default;
  // Number of country records (the file size over 294).
  virtual int CountryCount() = 0;
  // Reads country n (record n - 1) into buf. *found is false, and buf untouched, when the file
  // cannot be positioned there (n below 1 or beyond the file).
  virtual Status ReadCountry(int n, CountryBytes& buf, bool* found) = 0;
  // Writes buf as country n (1..CountryCount).
  virtual Status WriteCountry(int n, const CountryBytes& buf) = 0;
  // Makes the written records durable (fdatasync).
  virtual Status Sync() = 0;
  // A table held in memory hands out its record n (1..CountryCount) to be changed in place,
  // which a read, change and write of the same record amounts to; others give nullptr.
  virtual CountryBytes* Resident(int /*n*/) { return nullptr; }
};

}  // namespace mx
