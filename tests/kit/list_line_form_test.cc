/*
 * Exercises the pick list, the scrolling line editor and the multi-field form on a fake console.
 * Keys are queued first, then the widget runs until one of them ends it, and the test compares the
 * returned index or exit code, the edited values and the screen. Several cases run on one console,
 * so a script must be used up by its own run or its leftover keys would reach the next one.
 * Wrappers around the key waiter record what is shown between keys.
 */
#include <gtest/gtest.h>

#include "kit/console_keys.h"
#include "kit/entry_form.h"
#include "kit/line_editor.h"
#include "kit/pick_list.h"
#include "platform/fake_console.h"

namespace mx::display {
namespace {

namespace key = platform::key;

// Sets the corners only; style, colours and title keep the defaults of FrameSpec.
FrameSpec Box(int left, int top, int right, int bottom) {
  FrameSpec f;
  f.left = left, f.top = top, f.right = right, f.bottom = bottom;
  return f;
}

// Labels are fixed at column 2, which is why the form test looks for "Call" at string offset 1.
FormField Field(int col, int row, const char* picture, const char* label) {
  FormField f;
  f.col = col, f.row = row, f.picture = picture, f.label = label, f.label_col = 2;
  return f;
}

class KitTest : public ::testing::Test {
 protected:
  platform::FakeClock clock_;
  platform::FakeConsole console_{clock_};
  ConsoleKeyWaiter keys_{console_};
};

// Every case starts at index 3 in a window of six rows. A page down gives 3 + 6 = 9, five presses
// of Up stop at 0, and Down on the last item stays at 29. Typing b matches without regard to case
// and looks past the current item: 3 is itself a Bravo, 4 is an Alpha, so 5 is chosen. Esc still
// reports the highlighted index.
TEST_F(KitTest, PickListMovesScrollsAndChooses) {
  std::vector<std::string> items;
  for (int i = 0; i < 30; ++i) items.push_back((i % 2 ? "Bravo " : "Alpha ") + std::to_string(i));
  PickListSpec spec;
  spec.frame = Box(10, 5, 40, 12);  // six rows inside
  struct {
    std::vector<platform::KeyWord> keys;
    int index;
    int exit;
  } cases[] = {
      {{key::kEnter}, 3, 28},
      {{key::kDown, key::kDown, key::kEnter}, 5, 28},
      {{key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, key::kEnter}, 0, 28},
      {{key::kPgDn, key::kEnter}, 9, 28},
      {{key::kEnd, key::kDown, key::kEnter}, 29, 28},
      {{key::kHome, key::kEsc}, 0, 1},
      {{platform::KeyForChar('b'), key::kEnter}, 5, 28},  // next item beginning with B
  };
  platform::CellGrid before = console_.Screen().Snapshot();
  for (const auto& c : cases) {
    for (auto k : c.keys) console_.Press(k);
    PickResult r = PickFromList(console_, keys_, spec, items, 3);
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(r.exit_code, c.exit);
    EXPECT_EQ(console_.Screen().Snapshot(), before);
  }
}

TEST_F(KitTest, PickListShowsTheHighlightedItemScrolledIntoView) {
  std::vector<std::string> items;
  for (int i = 0; i < 10; ++i) items.push_back("item " + std::to_string(i));
  PickListSpec spec;
  spec.frame = Box(10, 5, 30, 8);  // two rows inside
  // Gives the list an exit key of its own: a returned code ends the list with that code, and
  // nullopt leaves the key to the normal handling.
  spec.extra_exits = [](platform::KeyWord k) -> std::optional<int> {
    if (k == key::kTab) return 15;
    return std::nullopt;
  };
  struct Peek : KeyWaiter {
    platform::FakeConsole& c;
    KeyWaiter& inner;
    std::vector<std::string> rows;
    Peek(platform::FakeConsole& c, KeyWaiter& i) : c(c), inner(i) {}
    platform::KeyWord WaitKey() override {
      // Rows 6 and 7 are the two inside the frame, and offset 10 is column 11, the first cell
      // after the left edge.
      rows.push_back(c.Screen().RowText(6).substr(10, 6) + "|" +
                     c.Screen().RowText(7).substr(10, 6));
      return inner.WaitKey();
    }
  } peek(console_, keys_);
  console_.Press(key::kDown).Press(key::kDown).Press(key::kTab);
  PickResult r = PickFromList(console_, peek, spec, items, 0);
  EXPECT_EQ(r.exit_code, 15);
  EXPECT_EQ(r.index, 2);
  // One entry for each wait, with the highlight on 0, 1 and 2. Item 1 is already visible, so only
  // the second Down scrolls, and by a single row.
  EXPECT_EQ(peek.rows,
            (std::vector<std::string>{"item 0|item 1", "item 0|item 1", "item 1|item 2"}));
}

// Items run across the rows, so with two columns Down adds 2 and Right adds 1. A page is three
// rows, or 6 items: two pages up from 9 go to 3 and then to 1, the top row of the same column,
// while a page down from 9 would reach 15 and stops at 11.
TEST_F(KitTest, PickListInColumnsMovesByRowAndByItem) {
  std::vector<std::string> items;
  for (int i = 0; i < 12; ++i) items.push_back("Item " + std::to_string(i));
  PickListSpec spec;
  spec.frame = Box(10, 5, 31, 9);  // three rows of two columns inside
  spec.columns = 2;
  spec.jump_to_typed = false;
  struct {
    std::vector<platform::KeyWord> keys;
    int initial;
    int index;
  } cases[] = {
      {{key::kDown, key::kEnter}, 0, 2},
      {{key::kRight, key::kEnter}, 0, 1},
      {{key::kLeft, key::kEnter}, 0, 0},
      {{key::kUp, key::kEnter}, 1, 1},                   // no row above
      {{key::kDown, key::kEnter}, 11, 11},               // no row below
      {{key::kRight, key::kEnter}, 11, 11},              // no item after the last
      {{key::kPgUp, key::kPgUp, key::kEnter}, 9, 1},     // a page up keeps the column
      {{key::kPgDn, key::kEnter}, 9, 11},                // a page down stops at the last
      {{platform::KeyForChar('I'), key::kEnter}, 4, 4},  // no jump by a typed letter
  };
  for (const auto& c : cases) {
    for (auto k : c.keys) console_.Press(k);
    PickResult r = PickFromList(console_, keys_, spec, items, c.initial);
    EXPECT_EQ(r.index, c.index) << c.initial;
    EXPECT_TRUE(r.chosen());
  }
}

TEST_F(KitTest, PickListFitsItsFrameToItsItemsAndPutsTheCursorBack) {
  std::vector<std::string> items = {"Austria", "Japan", "Zambia", "Chile", "Peru"};
  PickListSpec spec;
  // The bottom edge of 22 is only the room on offer: five items in two columns need three rows, so
  // fit_rows pulls the frame up to end at row 9.
  spec.frame = Box(9, 5, 30, 22);
  spec.frame.frame = FrameStyle::kSingle;
  spec.columns = 2;
  spec.fit_rows = true;
  // An unusual position and shape, so that the last check can tell a restored cursor from one left
  // inside the list.
  console_.Screen().SetCursor(40, 20);
  console_.Screen().SetCursorShape(platform::CursorShape::kBlock);
  struct Peek : KeyWaiter {
    platform::FakeConsole& c;
    KeyWaiter& inner;
    uint8_t corner = 0;
    std::string row;
    Peek(platform::FakeConsole& c, KeyWaiter& i) : c(c), inner(i) {}
    platform::KeyWord WaitKey() override {
      corner = c.Screen().Get(9, 9).ch;
      // Row 8 is the third row of items. Peru, the fifth item, stands there alone, so its second
      // column must be blank.
      row = c.Screen().RowText(8).substr(9, 20);
      return inner.WaitKey();
    }
  } peek(console_, keys_);
  console_.Press(key::kEsc);
  PickResult r = PickFromList(console_, peek, spec, items, 0);
  EXPECT_EQ(r.exit_code, kExitEsc);
  EXPECT_EQ(peek.corner, 0xC0) << "three rows of items: the frame ends at row 9";
  EXPECT_EQ(peek.row, "Peru                ") << "two columns of ten";
  EXPECT_EQ(console_.Screen().Cursor(),
            (platform::CursorState{40, 20, platform::CursorShape::kBlock}));
}

// The cursor starts after the text, which is why d is appended to "abc" and Backspace removes the
// c. Ctrl-Left goes to the start of the word, so X lands before "two".
TEST_F(KitTest, LineEditorEditsAndScrolls) {
  // The full text must stay the last row: the screen check after the loop reads what that run left
  // behind. Its ten characters in a window of four show "hij" and a blank cell for the cursor.
  struct {
    const char* before;
    std::vector<platform::KeyWord> keys;
    const char* after;
    bool clear = false;
  } cases[] = {
      {"abc", {platform::KeyForChar('d')}, "abcd"},
      {"abc", {platform::KeyForChar('x')}, "x", true},
      {"abc", {key::kHome, key::kDel}, "bc"},
      {"abc", {key::kBackspace}, "ab"},
      {"one two", {key::kCtrlLeft, platform::KeyForChar('X')}, "one Xtwo"},
      {"abcdefghij", {platform::KeyForChar('k')}, "abcdefghij"},  // full at 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    LineSpec spec;
    spec.col = 5;
    spec.row = 3;
    spec.width = 4;
    spec.max_length = 10;
    spec.clear_on_first_char = c.clear;
    std::string text = c.before;
    for (auto k : c.keys) console_.Press(k);
    console_.Press(key::kEnter);
    // Enter gives 28 even though the filter argument is empty here.
    EXPECT_EQ(EditLine(console_, keys_, spec, {}, text), 28);
    EXPECT_EQ(text, c.after);
  }
  // The window shows the end of a long text with the cursor after it.
  EXPECT_EQ(console_.Screen().RowText(3).substr(4, 4), "hij ");
}

TEST_F(KitTest, FormMovesChecksAndAccepts) {
  EntryForm form(FormSpec{});
  form.Add(Field(10, 5, "&&&&", "Year"));
  int checks = 0;
  FormField call = Field(10, 6, ">>>>>>", "Call");
  // Runs when Enter tries to leave the call field, once for the blank value and once for W1AW,
  // hence the count of two. A blank call arrives as spaces, so the first character is enough to
  // refuse it.
  call.check = [&](std::string& v) {
    ++checks;
    return v[0] != ' ';
  };
  form.Add(call);
  // Year, Tab, Enter on an empty call (refused), then the call and Enter on the last field.
  console_.Type("1993").Press(key::kTab).Press(key::kEnter).Type("w1aw").Press(key::kEnter);
  // 99 is no valid field index, so the check for 1 passes only if Run has stored the field it
  // ended on.
  size_t last = 99;
  EXPECT_EQ(form.Run(console_, keys_, 0, &last), kFormAccepted);
  EXPECT_EQ(last, 1u);
  EXPECT_EQ(form.Field(0).value, "1993");
  EXPECT_EQ(form.Field(1).value, "W1AW  ");
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(console_.Screen().RowText(6).substr(1, 4), "Call");
  // Shift-Tab wraps to the last field; Esc abandons.
  console_.Press(key::kShiftTab).Press(key::kEsc);
  // Runs the same form again from field 0; with two fields, stepping back from the first must
  // reach index 1.
  EXPECT_EQ(form.Run(console_, keys_, 0, &last), kFormAbandoned);
  EXPECT_EQ(last, 1u);
}

}  // namespace
}  // namespace mx::display
