// The 93 window numbers and their compiled images. The images are encoded at build time from
// data/windows/ and held as constant bytes; number 21 is not used and has no image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "windows/window_image.h"

namespace mx::display {

constexpr int kWindowCount = 93;

// One compiled image (generated code defines the table).
struct StoredWindow {
  int number;
  const uint8_t* bytes;
  size_t size;
};

struct WindowInfo {
  int number = 0;
  std::string name;  // blank padding removed
  Box box;
};

// The stored bytes of a window; empty for 21 and for numbers outside 1..93.
std::span<const uint8_t> StoredImage(int number);
// Number, name and stored box of a window, for code that writes text relative to it.
std::optional<WindowInfo> LookupWindow(int number);

}  // namespace mx::display
