/*
 * Checks that framed windows and message boxes draw at the right cells and put back what they
 * covered, and that text wraps within a given width. The restore checks compare a snapshot of the
 * whole screen taken before opening with one taken after closing. MessageBox returns only once its
 * box is gone, so its test captures the screen from inside the key wait, while the box is still
 * up.
 */
#include "kit/framed_window.h"

#include <gtest/gtest.h>

#include "kit/console_keys.h"
#include "kit/message_box.h"
#include "platform/fake_console.h"

namespace mx::display {
namespace {

TEST(FramedWindowTest, DrawsFrameAndTitleAndRestoresOnClose) {
  platform::ScreenBuffer screen;
  // Row 3 runs through the window, so closing must bring back these characters; on a blank screen,
  // merely clearing the area would pass too.
  screen.WriteText(1, 3, std::string(80, 'x'), 0x1F);
  platform::CellGrid before = screen.Snapshot();
  FrameSpec spec{10, 2, 20, 5, FrameStyle::kDouble, true, true, 0x70, 0x71, 0x74, " T "};
  auto w = FramedWindow::Open(screen, spec);
  ASSERT_TRUE(w);
  EXPECT_EQ(screen.Get(10, 2).ch, 0xC9);
  EXPECT_EQ(screen.Get(20, 5).ch, 0xBC);
  // Offset 13 is column 14: the three-character title takes columns 14 to 16, centred on column 15
  // of a box from 10 to 20.
  EXPECT_EQ(screen.RowText(2).substr(13, 3), " T ");
  EXPECT_EQ(screen.Get(14, 2).attr, 0x74);
  EXPECT_EQ(screen.Get(11, 3), (platform::Cell{' ', 0x70}));
  // Coordinates count from the inside of the frame, so (1, 1) is screen column 11, row 3. Nine
  // cells remain up to column 19, and the frame at column 20 must survive.
  w->WriteAt(1, 1, "abcdefghijklmnop", 0x70);  // cut before the right frame
  EXPECT_EQ(screen.RowText(3).substr(10, 10), "abcdefghi" + std::string(1, '\xBA'));
  w->Close();
  EXPECT_EQ(screen.Snapshot(), before);
  w->Close();  // a second close does nothing
  EXPECT_EQ(screen.Snapshot(), before);
}

// The first box ends at column 81 on an 80-column screen; the second has its right edge left of
// its left edge.
TEST(FramedWindowTest, RefusesBoxesOffTheScreen) {
  platform::ScreenBuffer screen;
  FrameSpec wide;
  wide.left = 70, wide.top = 2, wide.right = 81, wide.bottom = 5;
  EXPECT_FALSE(FramedWindow::Open(screen, wide));
  FrameSpec inverted;
  inverted.left = 10, inverted.right = 9;
  EXPECT_FALSE(FramedWindow::Open(screen, inverted));
}

// The first line of the long message has 27 characters, and adding " the" would make 31, over the
// limit of 30. The blank at the break is dropped, and a word with no blanks is cut at the width.
TEST(WordWrapTest, BreaksAtBlanksWithinWidth) {
  EXPECT_EQ(WordWrap("Add this record?", 30), (std::vector<std::string>{"Add this record?"}));
  EXPECT_EQ(WordWrap("There is no MARANTIX.PBF in the directory.", 30),
            (std::vector<std::string>{"There is no MARANTIX.PBF in", "the directory."}));
  EXPECT_EQ(WordWrap(std::string(35, 'a'), 30),
            (std::vector<std::string>{std::string(30, 'a'), std::string(5, 'a')}));
}

TEST(MessageBoxTest, ShortQuestionWithPrompt) {
  platform::FakeClock clock;
  platform::FakeConsole console(clock);
  ConsoleKeyWaiter keys(console);
  platform::CellGrid before = console.Screen().Snapshot();
  console.Type("y");
  struct Peek : KeyWaiter {
    platform::FakeConsole& c;
    KeyWaiter& inner;
    platform::CellGrid seen{};
    platform::CursorState cursor;
    Peek(platform::FakeConsole& c, KeyWaiter& i) : c(c), inner(i) {}
    platform::KeyWord WaitKey() override {
      seen = c.Screen().Snapshot();
      cursor = c.Screen().Cursor();
      return inner.WaitKey();
    }
  } peek(console, keys);
  platform::KeyWord k = MessageBox(console, peek, "Add this record?", true, "  (Y/N)", "");
  EXPECT_EQ(platform::CharOf(k), 'y');
  // Box (30,10)-(48,13): 16 characters of text, one line, then the prompt.
  auto at = [&](int col, int row) { return peek.seen[(row - 1) * 80 + col - 1]; };
  // at() turns a column and row counted from 1 into an index in the 80-wide grid: (30, 10) is 9 *
  // 80 + 29 = 749.
  EXPECT_EQ(at(30, 10).ch, 0xC9);
  EXPECT_EQ(at(48, 13).ch, 0xBC);
  EXPECT_EQ(at(49, 13).ch, ' ');
  EXPECT_EQ(at(31, 11).ch, 'A');
  EXPECT_EQ(at(31, 11).attr, 112);
  EXPECT_EQ(at(30, 11).attr, 113);
  EXPECT_EQ(at(33, 12).ch, '(');
  EXPECT_EQ(at(33, 12).attr, 116);
  // The seven-character prompt starts at column 31 and ends at 37; the cursor stands at 39, one
  // blank cell further on.
  EXPECT_EQ(peek.cursor.col, 39);
  EXPECT_EQ(peek.cursor.row, 12);
  EXPECT_EQ(console.Screen().Snapshot(), before);
}

}  // namespace
}  // namespace mx::display

namespace mx::display {
namespace {

TEST(MessageBoxTest, ATerminationRequestClosesTheBoxWithEsc) {
  platform::FakeClock clock;
  platform::FakeConsole console(clock);
  ConsoleKeyWaiter keys(console);
  // No key is queued, so the first wait already meets the end of the script, and the box must come
  // down as it would for a pressed Esc.
  console.QuitWhenScriptEnds();
  platform::CellGrid before = console.Screen().Snapshot();
  EXPECT_EQ(MessageBox(console, keys, "Add this record?", true, "  (Y/N)", ""),
            platform::key::kEsc);
  EXPECT_EQ(console.Screen().Snapshot(), before);
}

}  // namespace
}  // namespace mx::display
