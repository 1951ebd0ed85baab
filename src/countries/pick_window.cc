/*
 * Draws a framed list over the screen and runs it until Enter or Esc. The geometry is worked out
 * once; the loop then turns each key into a new item index, shifts the first visible row just
 * enough to keep that item in view, and redraws the rows. Items are numbered row by row, so an
 * item's row is index / columns and its column is index % columns.
 */
#include "countries/pick_window.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/screen_buffer.h"
#include "windows/window_stack.h"

namespace mx {

namespace {

namespace K = platform::key;

struct Layout {
  int inner_left, inner_width, visible_rows, item_rows, col_width;
};

Layout MakeLayout(const PickSpec& s) {
  Layout l;
  l.inner_left = s.left + 1;
  l.inner_width = s.right - s.left - 1;
  int n = static_cast<int>(s.items.size());
  // Rounds up so a part-filled last row counts: 7 items in 2 columns need 4 rows. The column count
  // must be at least 1, as it divides here and below.
  l.item_rows = (n + s.columns - 1) / s.columns;
  // With top 1 and max_bottom 25, at most 23 rows fit between the frame lines; one row is kept
  // even when max_bottom leaves no room.
  l.visible_rows = std::max(1, std::min(l.item_rows, s.max_bottom - s.top - 1));
  l.col_width = l.inner_width / s.columns;
  return l;
}

void DrawFrame(platform::ScreenBuffer& sc, const PickSpec& s, int bottom) {
  uint8_t a = s.attrs.frame;
  for (int c = s.left + 1; c < s.right; ++c) {
    sc.Put(c, s.top, {0xC4, a});
    sc.Put(c, bottom, {0xC4, a});
  }
  for (int r = s.top + 1; r < bottom; ++r) {
    sc.Put(s.left, r, {0xB3, a});
    sc.Put(s.right, r, {0xB3, a});
  }
  sc.Put(s.left, s.top, {0xDA, a});
  sc.Put(s.right, s.top, {0xBF, a});
  sc.Put(s.left, bottom, {0xC0, a});
  sc.Put(s.right, bottom, {0xD9, a});
  int width = s.right - s.left - 1;
  int tl = static_cast<int>(s.title.size());
  // A title wider than the space between the corners is left out, not cut.
  if (tl > 0 && tl <= width)
    sc.WriteText(s.left + 1 + (width - tl) / 2, s.top, s.title, s.attrs.title);
}

void DrawItems(platform::ScreenBuffer& sc, const PickSpec& s, const Layout& l, int first_row,
               int current) {
  for (int r = 0; r < l.visible_rows; ++r) {
    // Blanking the whole row first removes the items shown before scrolling, and covers the cells
    // that no item reaches.
    sc.Fill(l.inner_left, s.top + 1 + r, l.inner_width, 1, {' ', s.attrs.window});
    for (int c = 0; c < s.columns; ++c) {
      int k = (first_row + r) * s.columns + c;
      if (k >= static_cast<int>(s.items.size())) break;
      std::string text = s.items[k].substr(0, l.col_width);
      text.resize(l.col_width, ' ');
      uint8_t attr = k == current ? s.attrs.selected : s.attrs.window;
      sc.WriteText(l.inner_left + c * l.col_width, s.top + 1 + r, text, attr);
    }
  }
}

// The new current item for a movement key, or -1 when the key moves nothing.
int Move(platform::KeyWord key, int current, int n, int columns, int page) {
  switch (key) {
    case K::kUp:
      return current - columns >= 0 ? current - columns : current;
    case K::kDown:
      return current + columns < n ? current + columns : current;
    case K::kLeft:
      return current > 0 ? current - 1 : current;
    case K::kRight:
      return current + 1 < n ? current + 1 : current;
    case K::kHome:
      return 0;
    case K::kEnd:
      return n - 1;
    case K::kPgUp:
      // Stops in the top row of the same column: with 3 columns and a page of 2 rows, item 4 goes
      // to max(1, -2) = 1.
      return std::max(current % columns, current - page * columns);
    case K::kPgDn: {
      int k = current + page * columns;
      // Past the end the last item is taken, whatever its column: of 10 items, 4 + 6 = 10 gives 9.
      return k < n ? k : n - 1;
    }
    default:
      return -1;
  }
}

}  // namespace

int PickBottom(const PickSpec& spec) {
  return spec.top + MakeLayout(spec).visible_rows + 1;
}

int RunPickWindow(platform::ScreenBuffer& sc, display::KeyWaiter& keys, const PickSpec& s) {
  int n = static_cast<int>(s.items.size());
  if (n == 0) return -1;
  Layout l = MakeLayout(s);
  int bottom = s.top + l.visible_rows + 1;
  // Must come before any drawing, because Restore puts back exactly these cells, frame included.
  platform::CellRect saved = sc.Save(s.left, s.top, s.right - s.left + 1, bottom - s.top + 1);
  platform::CursorState cursor = sc.Cursor();
  sc.SetCursorShape(platform::CursorShape::kHidden);
  DrawFrame(sc, s, bottom);
  int current = 0, first_row = 0, result = -1;
  for (;;) {
    int row = current / s.columns;
    if (row < first_row) first_row = row;
    // Makes the current row the lowest visible one: with 5 visible rows, row 5 gives first_row 1.
    if (row >= first_row + l.visible_rows) first_row = row - l.visible_rows + 1;
    DrawItems(sc, s, l, first_row, current);
    platform::KeyWord key = keys.WaitKey();
    if (key == K::kEnter) {
      result = current;
      break;
    }
    if (key == K::kEsc) break;
    int moved = Move(key, current, n, s.columns, l.visible_rows);
    if (moved >= 0) current = moved;
  }
  sc.Restore(saved);
  sc.SetCursorShape(cursor.shape);
  return result;
}

}  // namespace mx
