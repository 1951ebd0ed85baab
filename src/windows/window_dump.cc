/*
 * Renders windows as text by way of a fresh ScreenBuffer: the image is decoded, drawn through the
 * marker rules and read back, so a dump shows the finished screen and not the raw cells. The
 * listing takes only the name and box from each decoded image.
 */
#include "windows/window_dump.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/screen_buffer.h"
#include "windows/window_catalogue.h"
#include "windows/window_effects.h"

namespace mx::display {

std::string DumpWindow(int number, bool attrs) {
  WindowImage image;
  std::span<const uint8_t> bytes = StoredImage(number);
  if (bytes.empty() || !DecodeImage(bytes, &image).ok()) return "";
  platform::ScreenBuffer screen;
  for (const EffectStep& step : EffectSteps(0, image.box)) DrawImageCells(image, step, screen);
  std::string out;
  for (int row = image.box.top; row <= image.box.bottom; ++row) {
    for (int col = image.box.left; col <= image.box.right; ++col) {
      out += platform::Cp437ToUtf8(screen.Get(col, row).ch);
    }
    if (attrs) {
      out += " |";
      for (int col = image.box.left; col <= image.box.right; ++col) {
        // Holds a blank, two hex digits and the closing null.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", screen.Get(col, row).attr);
        out += hex;
      }
    }
    out += '\n';
  }
  return out;
}

std::string ListWindows() {
  std::string out;
  for (int n = 1; n <= kWindowCount; ++n) {
    char line[80];
    if (auto info = LookupWindow(n)) {
      // A name of at most 12 bytes and one-byte coordinates keep this line within 36 characters.
      std::snprintf(line, sizeof line, "%2d %-12s (%d,%d)-(%d,%d)\n", n, info->name.c_str(),
                    info->box.left, info->box.top, info->box.right, info->box.bottom);
    } else {
      std::snprintf(line, sizeof line, "%2d unused\n", n);
    }
    out += line;
  }
  return out;
}

}  // namespace mx::display
