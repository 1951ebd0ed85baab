/*
 * Draws a framed window over the console and puts back what it covered when destroyed. The
 * constructor saves the area and cursor, then draws and presents; Write changes only the screen
 * buffer, and its text becomes visible at the next present, which Show can space out.
 */
#include "logdb/job_window.h"

#include "platform/console.h"

namespace mx {
namespace {
// Code page 437 single-line box characters.
constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9,
                  kHorizontal = 0xC4, kVertical = 0xB3;
}  // namespace

JobWindow::JobWindow(platform::Console& console, int left, int top, int right, int bottom,
                     std::string_view title, uint8_t text_attr, uint8_t frame_attr,
                     uint8_t title_attr)
    : console_(console), left_(left), top_(top), text_attr_(text_attr) {
  platform::ScreenBuffer& s = console.Screen();
  // Both corners are inside the window: columns 25 to 55 give a width of 31.
  int w = right - left + 1, h = bottom - top + 1;
  saved_ = s.Save(left, top, w, h);
  // Must be read before the cursor is hidden, or the destructor would restore a hidden one.
  cursor_ = s.Cursor();
  s.SetCursorShape(platform::CursorShape::kHidden);
  s.Fill(left + 1, top + 1, w - 2, h - 2, platform::Cell{' ', text_attr});
  for (int c = left + 1; c < right; ++c) {
    s.Put(c, top, {kHorizontal, frame_attr});
    s.Put(c, bottom, {kHorizontal, frame_attr});
  }
  for (int r = top + 1; r < bottom; ++r) {
    s.Put(left, r, {kVertical, frame_attr});
    s.Put(right, r, {kVertical, frame_attr});
  }
  s.Put(left, top, {kTopLeft, frame_attr});
  s.Put(right, top, {kTopRight, frame_attr});
  s.Put(left, bottom, {kBottomLeft, frame_attr});
  s.Put(right, bottom, {kBottomRight, frame_attr});
  // Centred over the top border, so it is written after it: left 25, width 31 and a 21-character
  // title give column 30. The cast keeps the subtraction signed for a title wider than the window.
  int tcol = left + (w - static_cast<int>(title.size())) / 2;
  s.WriteText(tcol, top, title, title_attr);
  console.Present();
}

JobWindow::~JobWindow() {
  platform::ScreenBuffer& s = console_.Screen();
  s.Restore(saved_);
  s.SetCursor(cursor_.col, cursor_.row);
  s.SetCursorShape(cursor_.shape);
  console_.Present();
}

void JobWindow::Write(int row, int col, std::string_view text) {
  console_.Screen().WriteText(left_ + col, top_ + row, text, text_attr_);
}

void JobWindow::Show(int every) {
  // With every at 4, three calls after a present only count and the fourth presents.
  if (++calls_ >= every) {
    calls_ = 0;
    console_.Present();
  }
}

}  // namespace mx
