/*
 * Keeps the cell grid, cursor and change counter behind one mutex. Writers clip to the grid and
 * raise the counter in the same locked section as the change. Generation, cursor and grid are
 * fetched by separate calls, so a reader should take the generation before the snapshot: a write
 * in between then costs one extra redraw instead of being missed.
 */
#include "platform/screen_buffer.h"

namespace mx::platform {

ScreenBuffer::ScreenBuffer() {
  cells_.fill(Cell{});
}

Cell ScreenBuffer::Get(int col, int row) const {
  std::lock_guard lock(mu_);
  return Inside(col, row) ? cells_[Index(col, row)] : Cell{};
}

void ScreenBuffer::Put(int col, int row, Cell cell) {
  std::lock_guard lock(mu_);
  if (!Inside(col, row)) return;
  cells_[Index(col, row)] = cell;
  ++generation_;
}

void ScreenBuffer::PutChar(int col, int row, uint8_t ch) {
  std::lock_guard lock(mu_);
  if (!Inside(col, row)) return;
  cells_[Index(col, row)].ch = ch;
  ++generation_;
}

void ScreenBuffer::PutAttr(int col, int row, uint8_t attr) {
  std::lock_guard lock(mu_);
  if (!Inside(col, row)) return;
  cells_[Index(col, row)].attr = attr;
  ++generation_;
}

void ScreenBuffer::WriteText(int col, int row, std::string_view text, uint8_t attr) {
  std::lock_guard lock(mu_);
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    // Clips per character: "ABC" at column 79 stores A and B, and C at column 81 is dropped.
    if (Inside(c, row)) cells_[Index(c, row)] = Cell{static_cast<uint8_t>(text[i]), attr};
  }
  ++generation_;
}

void ScreenBuffer::Fill(int col, int row, int width, int height, Cell cell) {
  std::lock_guard lock(mu_);
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      if (Inside(c, r)) cells_[Index(c, r)] = cell;
  ++generation_;
}

void ScreenBuffer::Clear(uint8_t attr) {
  std::lock_guard lock(mu_);
  cells_.fill(Cell{' ', attr});
  ++generation_;
}

CellRect ScreenBuffer::Save(int col, int row, int width, int height) const {
  std::lock_guard lock(mu_);
  CellRect rect{col, row, width, height, {}};
  // A negative product turned into size_t would be a huge reservation, so empty or negative sizes
  // reserve 0.
  rect.cells.reserve(static_cast<size_t>(width > 0 && height > 0 ? width * height : 0));
  // Outside cells are saved as blanks, keeping one entry per position for Restore to count
  // through.
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      rect.cells.push_back(Inside(c, r) ? cells_[Index(c, r)] : Cell{});
  return rect;
}

void ScreenBuffer::Restore(const CellRect& rect) {
  std::lock_guard lock(mu_);
  size_t i = 0;
  // i advances over clipped cells too; otherwise later cells would shift into the wrong columns.
  for (int r = rect.row; r < rect.row + rect.height; ++r)
    for (int c = rect.col; c < rect.col + rect.width; ++c, ++i)
      if (Inside(c, r) && i < rect.cells.size()) cells_[Index(c, r)] = rect.cells[i];
  ++generation_;
}

CursorState ScreenBuffer::Cursor() const {
  std::lock_guard lock(mu_);
  return cursor_;
}

void ScreenBuffer::SetCursor(int col, int row) {
  std::lock_guard lock(mu_);
  // Stored unclipped, so a reader may get a position off the screen.
  cursor_.col = col;
  cursor_.row = row;
  ++generation_;
}

void ScreenBuffer::SetCursorShape(CursorShape shape) {
  std::lock_guard lock(mu_);
  cursor_.shape = shape;
  ++generation_;
}

CellGrid ScreenBuffer::Snapshot() const {
  std::lock_guard lock(mu_);
  return cells_;
}

void ScreenBuffer::Load(const CellGrid& grid) {
  std::lock_guard lock(mu_);
  cells_ = grid;
  ++generation_;
}

uint64_t ScreenBuffer::Generation() const {
  std::lock_guard lock(mu_);
  return generation_;
}

std::string ScreenBuffer::RowText(int row) const {
  std::lock_guard lock(mu_);
  std::string s;
  // Index has no check of its own: row 0 would give -80.
  if (row < 1 || row > kScreenRows) return s;
  for (int c = 1; c <= kScreenCols; ++c) s.push_back(static_cast<char>(cells_[Index(c, row)].ch));
  return s;
}

}  // namespace mx::platform
