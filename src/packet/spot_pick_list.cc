/*
 * Runs a modal choice in a framed box. RunPickList owns the window and the chosen index, and each
 * turn has PickView repaint the rows before it waits for a key. PickView keeps only the scroll
 * position, which it adjusts to whatever index it is given.
 */
#include "packet/spot_pick_list.h"

#include <algorithm>
#include <optional>

#include "kit/framed_window.h"
#include "platform/screen_buffer.h"
#include "windows/window_stack.h"

namespace mx {

namespace {

class PickView {
 public:
  PickView(display::FramedWindow& w, const SpotPickSpec& spec, const std::vector<std::string>& items)
      : w_(w), spec_(spec), items_(items) {}

  // The frame takes one row at each end: top 5 and bottom 16 leave 10 rows. At least 1 is
  // returned, so paging still moves in a very low box.
  int Rows() const { return std::max(1, spec_.bottom - spec_.top - 1); }
  int Width() const { return spec_.right - spec_.left - 1; }

  // Scrolls just far enough to show the chosen item: with 10 rows and first 0, choosing item 10
  // makes first 1.
  void Draw(int chosen) {
    if (chosen < first_) first_ = chosen;
    if (chosen >= first_ + Rows()) first_ = chosen - Rows() + 1;
    for (int r = 0; r < Rows(); ++r) {
      int i = first_ + r;
      std::string text = i < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(i)] : "";
      // Pads short items, cuts wide ones and blanks the rows past the last item, so nothing from
      // the previous scroll position remains.
      text.resize(static_cast<size_t>(Width()), ' ');
      w_.WriteAt(1, r + 1, text, i == chosen ? spec_.colours.selected : spec_.colours.window);
    }
  }

 private:
  display::FramedWindow& w_;
  const SpotPickSpec& spec_;
  const std::vector<std::string>& items_;
  int first_ = 0;
};

}  // namespace

PickResult RunPickList(platform::ScreenBuffer& screen, display::KeyWaiter& keys,
                       const SpotPickSpec& spec, const std::vector<std::string>& items) {
  display::FrameSpec frame;
  frame.left = spec.left;
  frame.top = spec.top;
  frame.right = spec.right;
  frame.bottom = spec.bottom;
  frame.frame = display::FrameStyle::kSingle;
  frame.window_attr = spec.colours.window;
  frame.frame_attr = spec.colours.frame;
  frame.title_attr = spec.colours.title;
  frame.title = spec.title;
  std::optional<display::FramedWindow> window = display::FramedWindow::Open(screen, frame);
  PickResult result;
  // With no window or no items the result keeps index 0 and key 0; going on with an empty list
  // would make last -1.
  if (!window || items.empty()) return result;
  platform::CursorState cursor = screen.Cursor();
  screen.SetCursorShape(platform::CursorShape::kHidden);
  PickView view(*window, spec, items);
  const int last = static_cast<int>(items.size()) - 1;
  int chosen = 0;
  for (;;) {
    view.Draw(chosen);
    platform::KeyWord key = keys.WaitKey();
    using namespace platform::key;
    if (key == kEnter || key == kEsc || key == kTab) {
      // The index is filled in for Escape and Tab too, so the caller must look at the key before
      // acting on it.
      result = {chosen, key};
      break;
    }
    if (key == kUp) chosen = std::max(0, chosen - 1);
    if (key == kDown) chosen = std::min(last, chosen + 1);
    if (key == kPgUp) chosen = std::max(0, chosen - view.Rows());
    if (key == kPgDn) chosen = std::min(last, chosen + view.Rows());
    if (key == kHome) chosen = 0;
    if (key == kEnd) chosen = last;
  }
  window->Close();
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
  return result;
}

}  // namespace mx
