/*
 * Finds an image by scanning the generated table until a number matches, so the table needs no
 * order. Each lookup decodes the bytes again, since nothing is cached, and the spans handed out
 * point straight into the constant table.
 */
#include "windows/window_catalogue.h"

namespace mx::display {

namespace window_data {
extern const StoredWindow kStoredWindows[];
extern const size_t kStoredWindowCount;
}  // namespace window_data

std::span<const uint8_t> StoredImage(int number) {
  for (size_t i = 0; i < window_data::kStoredWindowCount; ++i) {
    const StoredWindow& w = window_data::kStoredWindows[i];
    if (w.number == number) return {w.bytes, w.size};
  }
  return {};
}

std::optional<WindowInfo> LookupWindow(int number) {
  std::span<const uint8_t> bytes = StoredImage(number);
  WindowImage image;
  // An image the decoder refuses gives the same nullopt as a number without one.
  if (bytes.empty() || !DecodeImage(bytes, &image).ok()) return std::nullopt;
  std::string name = image.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return WindowInfo{number, name, image.box};
}

}  // namespace mx::display
