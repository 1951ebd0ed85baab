/*
 * Checks the two stages of a list row. BrowseRowText turns a contact into a fixed text of 78
 * characters, which ScrolledRowText can shift, and PaintListRow then puts its pieces on the screen
 * between the column rules.
 */
#include "browse/browse_rows.h"

#include <gtest/gtest.h>

#include "browse_station.h"
#include "platform/screen_buffer.h"

namespace mx::testing {
namespace {

TEST(BrowseRowText, FieldsInTheirColumnsInEachDateOrder) {
  ContactRecord c = MakeContact("W1ABC", "930215", "1207", "JONATHAN LIVINGSTON");
  c.SetQslSent("Y");
  struct Case {
    const char* order;
    const char* date;
  } cases[] = {{"M", "02/15/93"}, {"D", "15/02/93"}, {"Y", "93/02/15"}};
  for (const Case& k : cases) {
    std::string row = BrowseRowText(c, k.order);
    ASSERT_EQ(row.size(), 78u);
    EXPECT_EQ(row.substr(0, 8), k.date) << k.order;
    // Only the date depends on the order, so the rest is compared once for all three. The name is
    // cut to eight characters.
    EXPECT_EQ(row.substr(8),
              " 1207 W1ABC       59  57  20  14.200 SSB 100  JONATHAN HARTFORD CT Y N");
  }
}

TEST(BrowseRowText, ShortFieldsArePaddedAndLongOnesCut) {
  ContactRecord c;  // every text empty
  c.SetQth("A VERY LONG LOCATION TEXT");
  std::string row = BrowseRowText(c, "M");
  ASSERT_EQ(row.size(), 78u);
  EXPECT_EQ(row.substr(63, 11), "A VERY LONG");
  // A space before each of the two QSL flags, and both flags empty.
  EXPECT_EQ(row.substr(74), "    ");
}

TEST(BrowseRowText, ScrollingShowsTheTextFromAnOffset) {
  std::string text = BrowseRowText(MakeContact("K1ZZ", "930101", "0000"), "M");
  EXPECT_EQ(ScrolledRowText(text, 0), text);
  // Offset 9 skips the eight characters of the date and one space. The remaining 69 characters
  // move left and nine blanks fill the end.
  EXPECT_EQ(ScrolledRowText(text, 9).substr(0, 4), "0000");
  EXPECT_EQ(ScrolledRowText(text, 9).substr(69), std::string(9, ' '));
  EXPECT_EQ(ScrolledRowText(text, 78), std::string(78, ' '));
}

TEST(PaintListRow, PiecesGoUnderTheEntryColumnsAndTheGapsStay) {
  platform::ScreenBuffer screen;
  // Dots in another colour mark the row, so any gap the painting touches will show.
  screen.Fill(1, 8, 80, 1, {'.', 0x1E});
  std::string text = BrowseRowText(MakeContact("W1ABC", "930215", "1207"), "M");
  PaintListRow(screen, 8, text, 0x1F);
  std::string row = screen.RowText(8);
  // The string counts from 0 and screen columns from 1, so index 1 is column 2.
  EXPECT_EQ(row.substr(1, 8), "02/15/93");
  EXPECT_EQ(row.substr(10, 4), "1207");
  EXPECT_EQ(row.substr(15, 11), "W1ABC      ");
  EXPECT_EQ(row.substr(55, 8), "JIM     ");
  EXPECT_EQ(row.substr(76, 1), "N");
  EXPECT_EQ(row.substr(78, 1), "N");
  for (int col : {1, 10, 15, 27, 31, 35, 39, 46, 50, 55, 64, 76, 78, 80}) {
    EXPECT_EQ(screen.Get(col, 8), (platform::Cell{'.', 0x1E})) << col;
  }
  BlankListRow(screen, 8);
  EXPECT_EQ(screen.Get(2, 8), (platform::Cell{' ', 0x1F}));  // colours kept
  EXPECT_EQ(screen.Get(10, 8).ch, '.');
}

}  // namespace
}  // namespace mx::testing
