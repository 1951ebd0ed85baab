/*
 * Shows a progress window for as long as the object lives. The constructor notes the cursor before
 * hiding it, and the destructor puts it back. In between, Write changes the screen buffer alone,
 * and Show decides when that reaches the terminal.
 */
#include "kit/job_window.h"

#include "platform/console.h"

namespace mx {

JobWindow::JobWindow(platform::Console& console, int left, int top, int right, int bottom,
                     std::string_view title, uint8_t text_attr, uint8_t frame_attr,
                     uint8_t title_attr)
    : console_(console), text_attr_(text_attr) {
  platform::ScreenBuffer& s = console.Screen();
  cursor_ = s.Cursor();
  s.SetCursorShape(platform::CursorShape::kHidden);
  display::FrameSpec spec;
  spec.left = left;
  spec.top = top;
  spec.right = right;
  spec.bottom = bottom;
  spec.window_attr = text_attr;
  spec.frame_attr = frame_attr;
  spec.title_attr = title_attr;
  spec.title = std::string(title);
  window_ = display::FramedWindow::Open(s, spec);
  console.Present();
}

JobWindow::~JobWindow() {
  // Closed before Present, so that the restored cells are part of what is shown.
  window_.reset();
  platform::ScreenBuffer& s = console_.Screen();
  s.SetCursor(cursor_.col, cursor_.row);
  s.SetCursorShape(cursor_.shape);
  console_.Present();
}

void JobWindow::Write(int row, int col, std::string_view text) {
  // When the box did not fit there is no window, and the texts are dropped.
  if (window_) window_->WriteAt(col, row, text, text_attr_);
}

void JobWindow::Show(int every) {
  // With every = 10, nine calls just count; the tenth presents and starts again from 0.
  if (++calls_ >= every) {
    calls_ = 0;
    console_.Present();
  }
}

}  // namespace mx
