// A fresh directory under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mx::testing {

struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/mx-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) std::abort();  // no test can run without its directory
    path = std::string(made) + "/";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return path + name; }

  std::string path;  // ends in '/'
};

}  // namespace mx::testing
