#include "windows/window_effects.h"

#include <cmath>

namespace mx::display {

using platform::Cell;

namespace {

// Collects steps, dropping cells outside the box or already drawn.
class StepBuilder {
 public:
  explicit StepBuilder(const Box& box) : box_(box), drawn_(box.Cells(), false) {}
  void Begin() { steps_.emplace_back(); }
  void Add(int col, int row) {
    if (col < box_.left || col > box_.right || row < box_.top || row > box_.bottom) return;
    size_t i = (row - box_.top) * box_.Width() + (col - box_.left);
    if (drawn_[i]) return;
    drawn_[i] = true;
    ++count_;
    steps_.back().push_back({col, row});
  }
  void AddColumn(int col) {
    for (int row = box_.top; row <= box_.bottom; ++row) Add(col, row);
  }
  void AddRow(int row) {
    for (int col = box_.left; col <= box_.right; ++col) Add(col, row);
  }
  int count() const { return count_; }
  std::vector<EffectStep> Take() { return std::move(steps_); }

 private:
  Box box_;
  std::vector<bool> drawn_;
  int count_ = 0;
  std::vector<EffectStep> steps_;
};

// Effect 1: a rectangle from the centre cell growing s columns to each side and one row up and
// down per step (s = height / width rounded, plus one) until it covers the box.
void GrowFromCentre(const Box& b, StepBuilder& sb) {
  const int s = static_cast<int>(std::lround(static_cast<double>(b.Height()) / b.Width())) + 1;
  int x0 = (b.left + b.right) / 2, x1 = x0, y0 = (b.top + b.bottom) / 2, y1 = y0;
  for (;;) {
    sb.Begin();
    for (int row = y0; row <= y1; ++row) {
      for (int col = x0; col <= x1; ++col) sb.Add(col, row);
    }
    if (x0 <= b.left && x1 >= b.right && y0 <= b.top && y1 >= b.bottom) return;
    x0 -= s;
    x1 += s;
    --y0;
    ++y1;
  }
}

// Effect 2: the middle column, then outward alternately right and left.
void ColumnsFromMiddle(const Box& b, StepBuilder& sb) {
  const int mid = (b.left + b.right) / 2;
  for (int d = 0; mid + d <= b.right || mid - d >= b.left; ++d) {
    if (mid + d <= b.right) {
      sb.Begin();
      sb.AddColumn(mid + d);
    }
    if (d > 0 && mid - d >= b.left) {
      sb.Begin();
      sb.AddColumn(mid - d);
    }
  }
}

// Effect 3: the outermost columns not yet drawn, closing in.
void ColumnsClosingIn(const Box& b, StepBuilder& sb) {
  for (int lo = b.left, hi = b.right; lo <= hi; ++lo, --hi) {
    sb.Begin();
    sb.AddColumn(lo);
    sb.AddColumn(hi);
  }
}

// Effect 4: seven passes of every sixth column; pass 6 meets only columns already drawn.
void VerticalStripes(const Box& b, StepBuilder& sb) {
  for (int k = 0; k <= 6 && k < b.Width(); ++k) {
    sb.Begin();
    for (int col = b.left + k; col <= b.right; col += 6) sb.AddColumn(col);
  }
}

// Effect 5: every fourth row in four passes, a delay after each row.
void HorizontalStripes(const Box& b, StepBuilder& sb) {
  for (int k = 1; k <= 4 && k <= b.Height(); ++k) {
    for (int row = b.top + k - 1; row <= b.bottom; row += 4) {
      sb.Begin();
      sb.AddRow(row);
    }
  }
}

// Effects 6 and 7: the shift register's low 11 bits pick screen cells (column v / 25 + 1, row
// v mod 25 + 1); hits inside the box are drawn one per step. The register visits 2047 distinct
// values in 2047 steps, which cover all 2000 screen cells, so every box is completed.
void Dissolve(const Box& b, StepBuilder& sb) {
  uint16_t reg = kDissolveSeed;
  for (int step = 0; step < 2047 && sb.count() < b.Cells(); ++step) {
    reg = NextDissolveValue(reg);
    int v = reg & 0x7FF;
    int col = v / 25 + 1, row = v % 25 + 1;
    if (col < b.left || col > b.right || row < b.top || row > b.bottom) continue;
    sb.Begin();
    sb.Add(col, row);
  }
}

}  // namespace

uint16_t NextDissolveValue(uint16_t reg) {
  uint16_t in = 1 ^ ((reg >> 10) & 1) ^ ((reg >> 8) & 1);
  return static_cast<uint16_t>((reg << 1) | in);
}

std::vector<EffectStep> EffectSteps(int effect, const Box& box) {
  StepBuilder sb(box);
  switch (effect) {
    case 1:
      GrowFromCentre(box, sb);
      break;
    case 2:
      ColumnsFromMiddle(box, sb);
      break;
    case 3:
      ColumnsClosingIn(box, sb);
      break;
    case 4:
      VerticalStripes(box, sb);
      break;
    case 5:
      HorizontalStripes(box, sb);
      break;
    case 6:
    case 7:
      Dissolve(box, sb);
      break;
    default:
      sb.Begin();
      for (int row = box.top; row <= box.bottom; ++row) sb.AddRow(row);
      break;
  }
  if (sb.count() < box.Cells()) {  // never expected; keeps the drawing complete regardless
    sb.Begin();
    for (int row = box.top; row <= box.bottom; ++row) sb.AddRow(row);
  }
  return sb.Take();
}

void DrawImageCells(const WindowImage& image, std::span<const CellPos> cells,
                    platform::ScreenBuffer& screen) {
  for (const CellPos& p : cells) {
    Cell c = image.At(p.col - image.box.left + 1, p.row - image.box.top + 1);
    if (c.attr == kMarkerAttr && c.ch == kTransparentChar) continue;
    if (c.attr == kMarkerAttr && c.ch == kShadowChar) {
      screen.PutAttr(p.col, p.row, kShadowAttr);
    } else {
      screen.Put(p.col, p.row, c);
    }
  }
}

void RestoreCells(const WindowImage& region, std::span<const CellPos> cells,
                  platform::ScreenBuffer& screen) {
  for (const CellPos& p : cells) {
    screen.Put(p.col, p.row, region.At(p.col - region.box.left + 1, p.row - region.box.top + 1));
  }
}

}  // namespace mx::display
