/*
 * Takes a country's name from its fixed place in the raw record.
 */
#include "stats/tally_table.h"

#include "base/bytes.h"

namespace mx {

std::string CountryNameOf(const CountryBytes& rec) {
  return GetText(rec, country_layout::kCountryName, country_layout::kCountryNameWidth);
}

}  // namespace mx
