// The country record: 294 bytes of COUNTRY.PBF, one per country or sub-entry (state,
// province). Country n is record n - 1. The bytes are kept whole so the unused byte 21
// survives a rewrite; the accessors read and write single fields in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mx {

constexpr const char* kCountryFileName = "COUNTRY.PBF";
constexpr size_t kCountryRecordSize = 294;
constexpr int kMaxCountryNumber = 400;  // the per-country totals have 400 slots
constexpr int kMarsCountry = 998;       // in a contact: a MARS contact
constexpr int kMaritimeCountry = 999;   // in a contact: maritime mobile

namespace country_record_layout {
constexpr size_t kPrefix = 0;         // text 5
constexpr size_t kCountryName = 6;    // text 13
constexpr size_t kCqZone = 20;        // uint8 1..40
constexpr size_t kUnused = 21;        // carried unchanged
constexpr size_t kLatitude = 22;      // real48, magnitude
constexpr size_t kLatitudeDir = 28;   // 'N' or 'S'
constexpr size_t kLongitude = 29;     // real48, magnitude
constexpr size_t kLongitudeDir = 35;  // 'E' or 'W'
constexpr size_t kDeleted = 36;       // 0 = current
constexpr size_t kChoosable = 37;     // non-zero = may be offered in a choice list
constexpr size_t kTally = 38;         // [band 1..16][mode 1..8][worked, confirmed]
constexpr size_t kTallySize = 256;
constexpr size_t kPrefixWidth = 5;
constexpr size_t kNameWidth = 13;
}  // namespace country_record_layout
static_assert(country_record_layout::kTally + country_record_layout::kTallySize ==
              kCountryRecordSize);

struct CountryRecord {
  std::array<uint8_t, kCountryRecordSize> bytes{};

  std::string Prefix() const;
  void SetPrefix(std::string_view p);
  std::string CountryName() const;  // as stored (up to 13 characters)
  void SetCountryName(std::string_view name);
  uint8_t CqZone() const { return bytes[country_record_layout::kCqZone]; }
  void SetCqZone(uint8_t z) { bytes[country_record_layout::kCqZone] = z; }

  // Signed degrees, north and east positive: the stored magnitude, negated by 'S' / 'W'.
  double Latitude() const;
  double Longitude() const;
  // Stores magnitude and direction letter ('N'/'S', 'E'/'W').
  void SetLatitude(double degrees);
  void SetLongitude(double degrees);

  bool Deleted() const { return bytes[country_record_layout::kDeleted] != 0; }
  void SetDeleted(bool d) { bytes[country_record_layout::kDeleted] = d ? 1 : 0; }
  bool Choosable() const { return bytes[country_record_layout::kChoosable] != 0; }
  void SetChoosable(bool c) { bytes[country_record_layout::kChoosable] = c ? 1 : 0; }

  // Tally counters; band 1..16, mode 1..8.
  static constexpr size_t WorkedOffset(int band, int mode) {
    return country_record_layout::kTally + 16 * (band - 1) + 2 * (mode - 1);
  }
  uint8_t Worked(int band, int mode) const { return bytes[WorkedOffset(band, mode)]; }
  uint8_t Confirmed(int band, int mode) const { return bytes[WorkedOffset(band, mode) + 1]; }
  void SetWorked(int band, int mode, uint8_t v) { bytes[WorkedOffset(band, mode)] = v; }
  void SetConfirmed(int band, int mode, uint8_t v) { bytes[WorkedOffset(band, mode) + 1] = v; }

  bool operator==(const CountryRecord&) const = default;
};
static_assert(sizeof(CountryRecord) == kCountryRecordSize);

}  // namespace mx
