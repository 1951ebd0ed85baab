// The drawing orders of the opening effects on small boxes, written out by hand.
#include "windows/window_effects.h"

#include <gtest/gtest.h>

#include <set>

namespace mx::display {
namespace {

// Steps as lists of columns (for boxes one row high) or rows (one column wide).
std::vector<std::vector<int>> Columns(const std::vector<EffectStep>& steps) {
  std::vector<std::vector<int>> out;
  for (const auto& s : steps) {
    std::set<int> cols;
    for (const CellPos& p : s) cols.insert(p.col);
    out.emplace_back(cols.begin(), cols.end());
  }
  return out;
}

using Cols = std::vector<std::vector<int>>;

TEST(EffectSteps, ColumnOrders) {
  const Box b{11, 3, 15, 4};  // columns 11..15, two rows
  EXPECT_EQ(Columns(EffectSteps(2, b)), (Cols{{13}, {14}, {12}, {15}, {11}}));
  EXPECT_EQ(Columns(EffectSteps(3, b)), (Cols{{11, 15}, {12, 14}, {13}}));
  const Box even{1, 1, 4, 1};
  EXPECT_EQ(Columns(EffectSteps(2, even)), (Cols{{2}, {3}, {1}, {4}}));
  EXPECT_EQ(Columns(EffectSteps(3, even)), (Cols{{1, 4}, {2, 3}}));
  const Box eight{1, 1, 8, 2};  // passes at distance k, k+6: pass 6 meets column 7 again
  EXPECT_EQ(Columns(EffectSteps(4, eight)), (Cols{{1, 7}, {2, 8}, {3}, {4}, {5}, {6}, {}}));
  const Box narrow{1, 1, 3, 1};  // passes stop when k reaches the width
  EXPECT_EQ(Columns(EffectSteps(4, narrow)), (Cols{{1}, {2}, {3}}));
}

TEST(EffectSteps, HorizontalStripesOneRowPerStep) {
  std::vector<int> rows;
  for (const auto& s : EffectSteps(5, Box{2, 10, 4, 15})) {
    ASSERT_EQ(s.size(), 3u);
    rows.push_back(s.front().row);
  }
  EXPECT_EQ(rows, (std::vector<int>{10, 14, 11, 15, 12, 13}));
  EXPECT_EQ(EffectSteps(5, Box{1, 1, 3, 2}).size(), 2u);  // k stops at the height
}

TEST(EffectSteps, GrowsFromTheCentre) {
  // 5 x 3: s = round(3 / 5) + 1 = 2; centre (3,2); the second rectangle covers the box.
  auto wide = EffectSteps(1, Box{1, 1, 5, 3});
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], (EffectStep{{3, 2}}));
  EXPECT_EQ(wide[1].size(), 14u);
  // 2 x 6: s = round(6 / 2) + 1 = 4; centre (1,3); one row up and down per step.
  auto tall = EffectSteps(1, Box{1, 1, 2, 6});
  ASSERT_EQ(tall.size(), 4u);
  EXPECT_EQ(tall[0], (EffectStep{{1, 3}}));
  EXPECT_EQ(tall[1], (EffectStep{{1, 2}, {2, 2}, {2, 3}, {1, 4}, {2, 4}}));
  EXPECT_EQ(tall[2], (EffectStep{{1, 1}, {2, 1}, {1, 5}, {2, 5}}));
  EXPECT_EQ(tall[3], (EffectStep{{1, 6}, {2, 6}}));
}

TEST(EffectSteps, DissolveFollowsTheShiftRegister) {
  // 32309 = 7E35: bit 10 is 1, bit 8 is 0, so 0 is fed in: FC6A, low 11 bits 46A = 1130,
  // column 1130 / 25 + 1 = 46, row 1130 mod 25 + 1 = 6.
  EXPECT_EQ(NextDissolveValue(kDissolveSeed), 0xFC6A);
  EXPECT_EQ(NextDissolveValue(0xFC6A), 0xF8D4);  // bits 10 and 8 of FC6A: 1 and 0
  auto full = EffectSteps(7, Box{1, 1, 80, 25});
  ASSERT_EQ(full.size(), 2000u);  // every screen cell hit once, one cell per step
  EXPECT_EQ(full[0], (EffectStep{{46, 6}}));
  auto box = EffectSteps(6, Box{29, 6, 51, 17});
  EXPECT_EQ(box.size(), 23u * 12u);
  EXPECT_EQ(box[0], (EffectStep{{46, 6}}));
}

TEST(EffectSteps, EveryEffectCoversEveryCellOnce) {
  const Box boxes[] = {{1, 1, 1, 1}, {1, 1, 80, 25}, {47, 7, 80, 10}, {20, 8, 61, 17}};
  for (int effect = -1; effect <= 9; ++effect) {
    for (const Box& b : boxes) {
      std::set<std::pair<int, int>> seen;
      for (const auto& s : EffectSteps(effect, b)) {
        for (const CellPos& p : s) {
          EXPECT_TRUE(seen.insert({p.col, p.row}).second) << effect;
          EXPECT_TRUE(p.col >= b.left && p.col <= b.right && p.row >= b.top && p.row <= b.bottom);
        }
      }
      EXPECT_EQ(seen.size(), static_cast<size_t>(b.Cells())) << "effect " << effect;
    }
  }
  EXPECT_EQ(EffectSteps(0, Box{1, 1, 80, 25}).size(), 1u);
  EXPECT_EQ(EffectSteps(8, Box{1, 1, 80, 25}).size(), 1u);
}

}  // namespace
}  // namespace mx::display
