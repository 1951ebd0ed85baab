// The framed window of a long log job (rebuild, conversion): a window kit frame with the
// cells beneath saved, progress texts written at positions inside the frame, the screen and cursor
// put back when it goes. Positions are 1-based inside the frame.
#pragma once

#include <string>
#include <string_view>

#include "kit/framed_window.h"
#include "platform/screen_buffer.h"

namespace mx::platform {
class Console;
}

namespace mx {

class JobWindow {
 public:
  // Corners include the frame; the cursor is hidden while the window is up.
  JobWindow(platform::Console& console, int left, int top, int right, int bottom,
            std::string_view title, uint8_t text_attr, uint8_t frame_attr, uint8_t title_attr);
  ~JobWindow();
  JobWindow(const JobWindow&) = delete;
  JobWindow& operator=(const JobWindow&) = delete;

  void Write(int row, int col, std::string_view text);
  // Brings the terminal up to date, at most every `every` calls (progress is frequent).
  void Show(int every = 1);

 private:
  platform::Console& console_;
  uint8_t text_attr_;
  std::optional<display::FramedWindow> window_;
  platform::CursorState cursor_;
  int calls_ = 0;
};

}  // namespace mx
