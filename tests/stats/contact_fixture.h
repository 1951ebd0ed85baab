// Small contacts for the totals tests, with the fields the counters read.
#pragma once

#include <string>

#include "logdb/contact_record.h"

namespace mx::testing {

inline ContactRecord Contact(const std::string& band, const std::string& mode,
                             const std::string& qsl, int country, int zone = 14,
                             const std::string& call = "W9QX") {
  ContactRecord c;
  c.SetPaddedDate("920315");
  c.SetPaddedTime("1200");
  c.SetPaddedCall(call);
  c.SetPaddedBand(band);
  c.SetPaddedMode(mode);
  c.SetQslSent("N");
  c.SetQslReceived(qsl);
  c.SetCountry(static_cast<int16_t>(country));
  c.SetCqZone(static_cast<uint8_t>(zone));
  return c;
}

}  // namespace mx::testing
