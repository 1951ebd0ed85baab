#include "modules/modules.h"

#include "station/station.h"

namespace mx {

// Filled in once the country pick list lands.
void LinkedModules::BuildPickList(Station&) {}
void LinkedModules::LoadPickList(Station&) {}

}  // namespace mx
