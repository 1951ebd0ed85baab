// The editable text source of one window (data/windows/*.win, described in the README there):
// number, name, box, shadow bands, attributes and the text art in UTF-8. The build encodes every
// source into a stored image; the tests parse the same sources to check the compiled images.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"
#include "windows/window_image.h"

namespace mx::display {

struct WindowSource {
  int number = 0;
  bool unused = false;     // a window number the program never shows (no image)
  int shadow_cols = 0;     // width of the right shadow band
  int shadow_rows = 0;     // height of the bottom shadow band
  int trailing_bytes = 0;  // zero bytes stored after the planes, counted in the length
  WindowImage image;       // name, box and every cell, marker cells included
};

// Parses one source; the status names the line of the first fault.
Status ParseWindowSource(std::string_view text, WindowSource* out);

}  // namespace mx::display
