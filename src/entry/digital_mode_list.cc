#include "entry/digital_mode_list.h"

#include <string>

#include "entry/entry_ops.h"
#include "platform/console.h"
#include "radio/mode_table.h"
#include "station/station.h"

namespace mx {

DigitalModeList::DigitalModeList(Station& station) {
  display::FrameSpec spec;
  spec.left = kLeft, spec.top = kTop, spec.right = kRight, spec.bottom = kBottom;
  // MODEERR.WIN's colours: yellow on red, the title bright white.
  spec.window_attr = spec.frame_attr = Attr(station, 0x4E, 0x70);
  spec.title_attr = Attr(station, 0x4F, 0x70);
  spec.title = " Digital Modes ";
  window_ = display::FramedWindow::Open(station.platform.console.Screen(), spec);
  if (!window_) return;
  const uint8_t text = spec.window_attr, code = Attr(station, 0x4B, 0x7F);
  window_->WriteAt(2, 1, "Counted with RTTY (TTY). Report:", text);
  window_->WriteAt(2, 2, "RST or -30 to +40 dB with sign.", text);
  // Two columns of "FT8 FT8": the mode text to type, then what it stands for.
  int i = 0;
  for (const ModeRow& m : DigitalModes()) {
    const int col = i % 2 == 0 ? 2 : 20, row = 3 + i / 2;
    window_->WriteAt(col, row, m.text, code);
    window_->WriteAt(col + 4, row, std::string(m.name.substr(0, 13)), text);
    ++i;
  }
}

}  // namespace mx
