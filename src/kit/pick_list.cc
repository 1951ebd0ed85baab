/*
 * Runs a list until a key ends it: each round repaints the rows, waits for a key, and turns it
 * into an exit code or a new position. Items are numbered row by row, so i / columns is an item's
 * row and i % columns its column. Moved may name an index outside the list; MoveTo brings it into
 * range and scrolls, so position changes must go through it.
 */
#include "kit/pick_list.h"

#include <algorithm>
#include <cctype>

#include "kit/exit_keys.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {
namespace {

namespace key = platform::key;

// The list's position: the highlighted item and the first row of items shown.
struct ListView {
  // rows is the number of rows in view, and top_row counts rows of items, not items.
  int count = 0, columns = 1, rows = 1, current = 0, top_row = 0;

  // Rounds up: 7 items in 3 columns need 3 rows.
  int ItemRows() const { return (count + columns - 1) / columns; }
  void MoveTo(int i) {
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs its bounds in
    // order.
    current = std::clamp(i, 0, std::max(0, count - 1));
    int row = current / columns;
    if (row < top_row) top_row = row;
    // With 5 rows in view from row 0, going to row 7 sets top_row to 3 and shows rows 3 to 7.
    if (row >= top_row + rows) top_row = row - rows + 1;
  }
  // The item a movement key leads to; current for any other key (or one that cannot move).
  int Moved(platform::KeyWord k) const {
    const int page = rows * columns;
    switch (k) {
      case key::kUp:
        return current - columns >= 0 ? current - columns : current;
      case key::kDown:
        // Stays put when no item lies straight below: with 7 items in 3 columns, item 5 would lead
        // to 8.
        return current + columns < count ? current + columns : current;
      case key::kLeft:
        return current - 1;
      case key::kRight:
        return current + 1;
      case key::kPgUp:
        return std::max(current % columns, current - page);
      case key::kPgDn:
        return current + page;
      case key::kHome:
        return 0;
      case key::kEnd:
        return count - 1;
      default:
        return current;
    }
  }
};

void Draw(FramedWindow& w, const PickListSpec& spec, const std::vector<std::string>& items,
          const ListView& v, int width) {
  const int col_width = width / v.columns;
  for (int r = 0; r < v.rows; ++r) {
    // The row is blanked first because the columns may not fill it: 78 cells in 4 columns of 19
    // leave 2 over, and the last row may be short of items.
    w.WriteAt(1, r + 1, std::string(static_cast<size_t>(width), ' '), spec.item_attr);
    for (int c = 0; c < v.columns; ++c) {
      int i = (v.top_row + r) * v.columns + c;
      if (i >= v.count) break;
      std::string text = items[static_cast<size_t>(i)].substr(0, static_cast<size_t>(col_width));
      text.resize(static_cast<size_t>(col_width), ' ');
      w.WriteAt(1 + c * col_width, r + 1, text, i == v.current ? spec.select_attr : spec.item_attr);
    }
  }
}

int NextStartingWith(const std::vector<std::string>& items, int from, uint8_t ch) {
  int n = static_cast<int>(items.size());
  // Starts after the current item and wraps, trying that item last: of 5 items from 3, the order
  // is 4, 0, 1, 2, 3.
  for (int step = 1; step <= n; ++step) {
    int i = (from + step) % n;
    const std::string& s = items[static_cast<size_t>(i)];
    if (!s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == std::toupper(ch)) return i;
  }
  return from;
}

}  // namespace

PickResult PickFromList(platform::Console& console, KeyWaiter& keys, const PickListSpec& spec,
                        const std::vector<std::string>& items, int initial) {
  ListView v;
  v.count = static_cast<int>(items.size());
  v.columns = std::max(1, spec.columns);
  FrameSpec frame = spec.frame;
  v.rows = std::max(1, frame.bottom - frame.top - 1);
  if (spec.fit_rows) {
    // Shrinks the frame before Open, so that just the cells it will cover are saved and cleared.
    v.rows = std::max(1, std::min(v.rows, v.ItemRows()));
    frame.bottom = frame.top + v.rows + 1;
  }
  auto w = FramedWindow::Open(console.Screen(), frame);
  if (!w) return {};
  int width = std::max(1, frame.right - frame.left - 1);
  v.MoveTo(initial);
  platform::CursorState cursor = console.Screen().Cursor();
  console.Screen().SetCursorShape(platform::CursorShape::kHidden);
  PickResult result;
  for (;;) {
    Draw(*w, spec, items, v, width);
    platform::KeyWord k = keys.WaitKey();
    if (spec.extra_exits) {
      if (auto code = spec.extra_exits(k)) {
        result.exit_code = *code;
        break;
      }
    }
    int scan = platform::ScanOf(k);
    if (EndsEveryEdit(scan)) {
      result.exit_code = scan;
      break;
    }
    if (v.count == 0) continue;
    int moved = v.Moved(k);
    // A character counts as a search only if the key moved nothing; blanks and control characters
    // are left out.
    if (moved == v.current && spec.jump_to_typed && platform::CharOf(k) > 32)
      moved = NextStartingWith(items, v.current, platform::CharOf(k));
    v.MoveTo(moved);
  }
  // The highlighted item is reported after Esc too; the exit code tells whether it was chosen.
  result.index = v.count > 0 ? v.current : -1;
  w->Close();
  console.Screen().SetCursor(cursor.col, cursor.row);
  console.Screen().SetCursorShape(cursor.shape);
  return result;
}

}  // namespace mx::display
