// The country a call takes when nobody can be asked: an import, the editor after the call was
// changed, a save of a call the entry screen never resolved, the totals rebuild's repair of a
// contact stored without a country. It is the country of an exact call or of the prefix
// table's entry; for a choice among the states or provinces of one country (a US or Canadian
// call area) that country; otherwise 0, no country.
#pragma once

#include <string_view>

namespace mx {

class AssignTable;
class ExactCalls;

int UnaskedCountry(const AssignTable& table, const ExactCalls& exact, std::string_view call);

}  // namespace mx
