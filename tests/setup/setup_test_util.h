// Helpers of the set-up tests: finding a field by page and label.
#pragma once

#include <string>

#include "setup/setup_fields.h"
#include "temp_dir.h"

namespace mx::testing {

inline size_t FieldIndex(int page, const std::string& label) {
  const auto& fields = SetupFields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].page == page && fields[i].label == label) return i;
  throw std::runtime_error("no field " + label);
}
inline const SetupField& Field(int page, const std::string& label) {
  return SetupFields()[FieldIndex(page, label)];
}

}  // namespace mx::testing
