#include "countries/country_list.h"

#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "countries/pick_window.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {

void CountryListPick(Station& station, int* country) {
  const std::vector<std::string>& list = station.countries->pick_list;
  PickSpec spec;
  spec.left = 9;
  spec.top = 5;
  spec.right = 30;
  spec.max_bottom = 22;
  spec.title = " Country List ";
  for (const std::string& e : list) spec.items.push_back(e.substr(0, 20));
  spec.attrs = station.platform.console.Monochrome()
                   ? PickAttrs{0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F}
                   : PickAttrs{0x1F, 0x0F, 0x70, 0x4E, 0x07, 0x0F};
  int k = RunPickWindow(station.platform.console.Screen(), *station.wait_key, spec);
  *country = k < 0 ? 0 : PickEntryNumber(list[k]);
}

}  // namespace mx
