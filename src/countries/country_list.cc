/*
 * Lets the operator choose a country from the in-memory pick list. CountryListPick builds the
 * visible items and the frame, passes the frame through CountryPickSpec for the shared look, and
 * turns the chosen row back into a country number.
 */
#include "countries/country_list.h"

#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "kit/pick_list.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {

display::PickListSpec CountryPickSpec(display::FrameSpec frame, uint8_t selected_attr) {
  display::PickListSpec spec;
  // Style and title colour are overwritten whatever the caller set; position, title and the other
  // colours stay the caller's.
  frame.frame = display::FrameStyle::kSingle;
  frame.title_attr = 0x70;
  spec.frame = frame;
  spec.fit_rows = true;
  spec.jump_to_typed = false;
  spec.item_attr = frame.window_attr;
  spec.select_attr = selected_attr;
  return spec;
}

void CountryListPick(Station& station, int* country) {
  const std::vector<std::string>& list = station.countries->pick_list;
  *country = 0;
  if (list.empty()) return;
  std::vector<std::string> items;
  // The items show only the name part, in the order of the list, so the index picked below also
  // addresses the full entry that holds the number.
  for (const std::string& e : list) items.push_back(e.substr(0, 20));
  bool mono = station.platform.console.Monochrome();
  display::FrameSpec frame;
  frame.left = 9;
  frame.top = 5;
  frame.right = 30;
  frame.bottom = 22;
  frame.title = " Country List ";
  frame.window_attr = mono ? 0x0F : 0x1F;
  frame.frame_attr = mono ? 0x70 : 0x0F;
  display::PickListSpec spec = CountryPickSpec(frame, mono ? 0x70 : 0x4E);
  display::PickResult r =
      display::PickFromList(station.platform.console, *station.wait_key, spec, items);
  if (r.chosen()) *country = PickEntryNumber(list[static_cast<size_t>(r.index)]);
}

}  // namespace mx
