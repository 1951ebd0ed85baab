// Call-sign resolution with the operator's side: the walk of call_walk.h, then the location
// display, the Select One window, the country list and the call-length error window.
#pragma once

#include <string_view>

#include "base/status.h"
#include "countries/call_walk.h"

namespace mx {

struct Station;
struct ContactRecord;
class CountryTables;

// ResolveCall: use_given shows *country without parsing (CountryFound set when it is not 0).
// Otherwise *country starts at 999 and ends as the walk decides; allow_choice (or
// CountryPromptAtCall "Y") lets a choice list open the Select One window; silent draws
// nothing and opens no window. ShowCountry writes the contact's CqZone. The flag CountryFound
// is station.countries->country_found afterwards. A failed read of the country file is
// returned (the run ends with it).
Status ResolveCall(Station& station, std::string_view call, int* country, bool use_given,
                   bool allow_choice, ContactRecord& contact, bool silent);

// Offers the Choosable countries of a choice-list row; returns the chosen number or 0.
// The windows read keys through station.wait_key, which must be installed.
Status ChooseAmongCountries(Station& station, int row, ContactRecord& contact, int* chosen);

}  // namespace mx
