/*
 * Finds a country without asking, reducing a choice list to the one parent its entries share.
 */
#include "countries/unasked_country.h"

#include "countries/call_walk.h"
#include "countries/country_record.h"

namespace mx {

int UnaskedCountry(const AssignTable& table, const ExactCalls& exact, std::string_view call) {
  Walk w = WalkCall(table, exact, call);
  if (w.kind == Walk::kCountry) return w.value;
  if (w.kind != Walk::kChoiceList) return 0;
  int parent = 0;
  for (int n : ChoiceListRow(table, w.value)) {
    int p = ParentCountry(n);
    // One entry without a parent, or with a different one, makes the answer 0.
    if (p == 0 || (parent != 0 && p != parent)) return 0;
    parent = p;
  }
  return parent;
}

}  // namespace mx
