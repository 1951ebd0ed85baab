// The country of a call when nobody can be asked: a US or Canadian call area, a choice of its
// states or provinces, counts for its country; a choice that mixes countries counts for none.
#include "stats/unasked_country.h"

#include <gtest/gtest.h>

#include "countries/assign_table.h"

namespace mx {
namespace {

TEST(UnaskedCountry, ChoiceOfStatesGivesTheirCountry) {
  AssignTable t;
  const int w = CharIndex('W'), k = CharIndex('K'), v = CharIndex('V');
  // Choice-list rows hold plain country numbers.
  t.SetEntry(w, CharIndex('1'), kFirstChoiceRow);  // W1: a choice of New England states
  t.SetEntry(kFirstChoiceRow, 1, 330);
  t.SetEntry(kFirstChoiceRow, 2, 331);
  t.SetEntry(k, CharIndex('1'), kFirstChoiceRow + 1);  // a choice of unrelated countries
  t.SetEntry(kFirstChoiceRow + 1, 1, 330);
  t.SetEntry(kFirstChoiceRow + 1, 2, 120);
  t.SetEntry(v, CharIndex('E'), kCountryEntryBase + 324);
  EXPECT_EQ(UnaskedCountryOf(t, "W1AW"), 314);
  EXPECT_EQ(UnaskedCountryOf(t, "K1ABC"), 0);
  EXPECT_EQ(UnaskedCountryOf(t, "VE3ABC"), 324);
  EXPECT_EQ(UnaskedCountryOf(t, "ZZ1ZZ"), 0);
}

}  // namespace
}  // namespace mx
