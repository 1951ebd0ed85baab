/*
 * Reads and writes the text and coordinate fields of a country record directly in its byte array,
 * so no decoded copy has to be kept in step. Latitude and longitude share one pair of helpers,
 * which differ only in the offsets and direction letters passed to them.
 */
#include "countries/country_record.h"

#include <cmath>
#include <span>

#include "base/bytes.h"
#include "base/real48.h"

namespace mx {

namespace L = country_record_layout;

// The field takes one byte more than its width: offsets 0 to 5 for five characters, with the name
// starting at 6.
std::string CountryRecord::Prefix() const {
  return GetText(bytes, L::kPrefix, L::kPrefixWidth);
}
void CountryRecord::SetPrefix(std::string_view p) {
  PutText(bytes, L::kPrefix, L::kPrefixWidth, p);
}
std::string CountryRecord::CountryName() const {
  return GetText(bytes, L::kCountryName, L::kNameWidth);
}
void CountryRecord::SetCountryName(std::string_view name) {
  PutText(bytes, L::kCountryName, L::kNameWidth, name);
}

// Any direction byte other than the negative letter reads as north or east.
static double Coordinate(const std::array<uint8_t, kCountryRecordSize>& b, size_t off, size_t dir,
                         char negative) {
  double v = DecodeReal48(std::span<const uint8_t, 6>(b.data() + off, 6));
  return b[dir] == static_cast<uint8_t>(negative) ? -v : v;
}

// The sign goes into the letter alone: latitude -33.5 is stored as 33.5 with 'S', and zero gets
// the positive letter. Storing a signed magnitude would make Coordinate negate it a second time.
static void SetCoordinate(std::array<uint8_t, kCountryRecordSize>& b, size_t off, size_t dir,
                          double degrees, char positive, char negative) {
  Real48Bytes r = EncodeReal48(std::fabs(degrees));
  for (size_t i = 0; i < r.size(); ++i) b[off + i] = r[i];
  b[dir] = static_cast<uint8_t>(degrees < 0 ? negative : positive);
}

double CountryRecord::Latitude() const {
  return Coordinate(bytes, L::kLatitude, L::kLatitudeDir, 'S');
}
double CountryRecord::Longitude() const {
  return Coordinate(bytes, L::kLongitude, L::kLongitudeDir, 'W');
}
void CountryRecord::SetLatitude(double d) {
  SetCoordinate(bytes, L::kLatitude, L::kLatitudeDir, d, 'N', 'S');
}
void CountryRecord::SetLongitude(double d) {
  SetCoordinate(bytes, L::kLongitude, L::kLongitudeDir, d, 'E', 'W');
}

}  // namespace mx
