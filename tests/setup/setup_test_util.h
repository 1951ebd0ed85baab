// Helpers of the set-up tests: finding a field by page and label, a scratch directory.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "setup/setup_fields.h"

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

// A fresh directory removed again when the object goes.
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& name) {
    path = std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace mx::testing
