#include "modules/modules.h"

#include "countries/pick_list.h"
#include "station/station.h"

namespace mx {

void LinkedModules::BuildPickList(Station& station) { EndOnIoError(mx::BuildPickList(station)); }
void LinkedModules::LoadPickList(Station& station) { EndOnIoError(mx::LoadPickList(station)); }

}  // namespace mx
