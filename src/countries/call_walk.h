// The pure half of call-sign resolution: a call's portable designations and special island
// suffixes are normalised into a lookup text. A call listed whole in the exact-call table, or
// a lookup text beginning with one of its long prefixes, is that entry's country at once;
// otherwise the text's first character selects a row of the prefix assignment table and up to
// three more characters are walked through it. The walk ends in a
// country, a choice list, an unassigned entry, a call too short for the table, or a character
// outside the table's alphabet. Nothing here draws or reads the country file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "countries/assign_table.h"
#include "countries/exact_calls.h"

namespace mx {

// The text looked up for a call (Call field, up to 11 characters), blank-padded to 11:
// the part before a slash at position 3..5; the special suffix texts (FR../G -> FR1G,
// FR../J -> FR1J, FR../E -> FR1E, FR../T -> FR1T, SV../A -> SVA) for a slash elsewhere; the
// whole call otherwise.
std::string LookupText(std::string_view call);
// Characters before the first blank, at most 11.
int TextLength(std::string_view text);

struct Walk {
  enum Kind {
    kCountry,     // value: country number
    kChoiceList,  // value: the choice-list row
    kUnassigned,  // no country for the prefix
    kTooShort,    // too few letters, or the table needs more characters than the call has
    kNoIndex      // a character outside the alphabet was reached
  };
  Kind kind = kNoIndex;
  int value = 0;
  std::string text;  // the lookup text
};

// The exact calls and long prefixes first, then the walk through the table (the rules above).
Walk WalkCall(const AssignTable& table, const ExactCalls& exact, std::string_view call);

// The number a silent resolution ends with: the country, 999 for a choice list or an
// unassigned prefix, 0 for a call too short or a character outside the alphabet.
int ResolveSilent(const AssignTable& table, const ExactCalls& exact, std::string_view call);

// The country numbers listed in a choice-list row (up to the first 0), unfiltered.
std::vector<int> ChoiceListRow(const AssignTable& table, int row);

}  // namespace mx
