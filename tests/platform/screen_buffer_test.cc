/*
 * Checks ScreenBuffer's clipping at the edges and its save and restore of a region.
 */
#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

namespace mx::platform {
namespace {

TEST(ScreenBuffer, WritesAreCutAtTheEdgeAndOutsideCellsIgnored) {
  ScreenBuffer s;
  // Columns 78 to 80 take A, B and C; D would land on column 81 and is dropped.
  s.WriteText(78, 25, "ABCD", 0x1F);
  EXPECT_EQ(s.Get(78, 25), (Cell{'A', 0x1F}));
  EXPECT_EQ(s.Get(80, 25), (Cell{'C', 0x1F}));
  s.Put(0, 1, Cell{'X', 1});
  s.Put(81, 1, Cell{'X', 1});
  EXPECT_EQ(s.Get(0, 1), Cell{});
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
}

TEST(ScreenBuffer, SaveAndRestoreARegionPutsBackEveryCell) {
  ScreenBuffer s;
  s.Fill(1, 1, 80, 25, Cell{'.', 0x07});
  s.WriteText(10, 5, "hello", 0x4E);
  CellGrid before = s.Snapshot();
  // Columns 8 to 17, rows 4 to 6: all of hello lies inside.
  CellRect saved = s.Save(8, 4, 10, 3);
  s.Fill(8, 4, 10, 3, Cell{'#', 0x70});
  s.Restore(saved);
  EXPECT_EQ(s.Snapshot(), before);
}

}  // namespace
}  // namespace mx::platform
