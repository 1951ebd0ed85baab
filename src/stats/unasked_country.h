// The country number of a call when nobody can be asked (an imported contact, a DX spot): the
// prefix table's country; for a choice among states or provinces of one country (a US or
// Canadian call area), that country; otherwise 0 (no country).
#pragma once

#include <string_view>

namespace mx {

class AssignTable;

int UnaskedCountryOf(const AssignTable& table, std::string_view call);

}  // namespace mx
