// A field-by-field text dump of a configuration record, one "Name = value" line per field.
#pragma once

#include <string>

#include "config/config_record.h"

namespace mx {

std::string DumpConfig(const ConfigRecord& config);

}  // namespace mx
