// The country number an imported contact takes from its call when the file does not carry
// ours: the prefix table's country; for a choice among states or provinces of one country
// (a US or Canadian call area), that country; otherwise 0 (no country), as nobody can be asked.
#pragma once

#include <string_view>

namespace mx {

class AssignTable;

int ImportCountryOf(const AssignTable& table, std::string_view call);

}  // namespace mx
