// The list of the digital modes (radio/mode_table.h) in a framed window to the right of
// MODEERR.WIN, whose text names only the modes of old: open while the object lives, so the
// error window's one key closes both.
#pragma once

#include <optional>

#include "kit/framed_window.h"

namespace mx {

struct Station;

class DigitalModeList {
 public:
  explicit DigitalModeList(Station& station);
  DigitalModeList(const DigitalModeList&) = delete;
  DigitalModeList& operator=(const DigitalModeList&) = delete;

  // The list's frame: columns 42 to 79, rows 6 to 18, beside MODEERR.WIN's (2,6)-(40,17).
  static constexpr int kLeft = 42, kTop = 6, kRight = 79, kBottom = 18;

 private:
  std::optional<display::FramedWindow> window_;
};

}  // namespace mx
