// The 80 x 25 text screen as the program sees it: cells of a CP437 character and an attribute
// byte (background * 16 + foreground, bit 7 blink), a cursor position and shape.
// All coordinates are 1-based columns and rows, as the screen layouts give them.
// Every operation takes the buffer's lock, so the tick thread may draw while the program does;
// the output stage reads a consistent copy through Snapshot().
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace mx::platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kHidden, kUnderline, kBlock };

struct CursorState {
  int col = 1;
  int row = 1;
  CursorShape shape = CursorShape::kUnderline;
  bool operator==(const CursorState&) const = default;
};

using CellGrid = std::array<Cell, kScreenCols * kScreenRows>;

// A rectangle of saved cells (a window's saved region).
struct CellRect {
  int col = 1, row = 1, width = 0, height = 0;
  std::vector<Cell> cells;  // row by row
};

class ScreenBuffer {
 public:
  ScreenBuffer();
  ScreenBuffer(const ScreenBuffer&) = delete;
  ScreenBuffer& operator=(const ScreenBuffer&) = delete;

  // Cells outside the screen are ignored on writes and read as a blank with attribute 07.
  Cell Get(int col, int row) const;
  void Put(int col, int row, Cell cell);
  void PutChar(int col, int row, uint8_t ch);    // keeps the attribute
  void PutAttr(int col, int row, uint8_t attr);  // keeps the character
  // Writes text from (col,row) in one attribute, cut at the right edge.
  void WriteText(int col, int row, std::string_view text, uint8_t attr);
  void Fill(int col, int row, int width, int height, Cell cell);
  void Clear(uint8_t attr = 0x07);

  CellRect Save(int col, int row, int width, int height) const;
  void Restore(const CellRect& rect);

  CursorState Cursor() const;
  void SetCursor(int col, int row);
  void SetCursorShape(CursorShape shape);

  CellGrid Snapshot() const;
  void Load(const CellGrid& grid);
  // A counter that changes with every write, so the output stage knows when to redraw.
  uint64_t Generation() const;

  // Text of one row (characters only), for tests and dumps.
  std::string RowText(int row) const;

 private:
  static bool Inside(int col, int row) {
    return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows;
  }
  static int Index(int col, int row) { return (row - 1) * kScreenCols + (col - 1); }

  mutable std::mutex mu_;
  CellGrid cells_;
  CursorState cursor_;
  uint64_t generation_ = 0;
};

}  // namespace mx::platform
