/*
 * Resolves a call by walking the prefix table and, where the walk ends in a choice list, accepting
 * the one parent its entries share.
 */
#include "stats/unasked_country.h"

#include "countries/assign_table.h"
#include "countries/call_walk.h"
#include "stats/counters.h"

namespace mx {

int UnaskedCountryOf(const AssignTable& table, std::string_view call) {
  Walk w = WalkCall(table, call);
  if (w.kind == Walk::kCountry) return w.value;
  if (w.kind != Walk::kChoiceList) return 0;
  int parent = 0;
  for (int n : ChoiceListRow(table, w.value)) {
    int p = ParentCountry(n);
    // An entry without a parent, or a second parent, makes the answer 0.
    if (p == 0 || (parent != 0 && p != parent)) return 0;
    parent = p;
  }
  return parent;
}

}  // namespace mx
