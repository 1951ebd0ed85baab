/*
 * Pins down which keys end the editing of an entry field and with which exit code. EntryKeyFilter
 * returns a code when the editor should leave, and an empty optional when the key belongs to the
 * field itself. A separate test fixes the set of scan codes that count as exits.
 */
#include "kit/key_filter.h"

#include <gtest/gtest.h>

namespace mx::display {
namespace {

namespace key = platform::key;
using platform::AltKey;
using platform::CtrlKey;
using platform::KeyForChar;
using platform::MakeKey;

// The rows with {} matter as much as the codes: giving one of those keys a code would take it away
// from cursor movement, editing or typing inside the field.
TEST(EntryKeyFilterTest, ExitCodes) {
  struct {
    platform::KeyWord key;
    std::optional<int> exit;
  } cases[] = {
      {key::kEnter, 28},
      {key::kCtrlEnter, 28},
      {key::kEsc, 1},
      {key::kTab, 15},
      {key::kShiftTab, 150},
      {CtrlKey('N'), 97},
      {CtrlKey('A'), 98},
      {CtrlKey('F'), 99},
      {AltKey('B'), 48},
      {AltKey('M'), 50},
      {AltKey('X'), 45},
      {AltKey('T'), 20},
      {key::F(1), 59},
      {key::F(10), 68},
      {key::kShiftF8, 91},
      {key::kShiftF10, 93},
      {key::kAltF1, 104},
      {key::kAltF2, 105},
      {key::kAltMinus, 130},
      {key::kAltEquals, 131},
      {key::kUp, 72},
      {key::kDown, 80},
      {key::kPgUp, 73},
      {key::kPgDn, 81},
      {key::kCtrlLeft, 115},
      {key::kCtrlRight, 116},
      // Handled inside the field, or typed into it.
      {key::kLeft, {}},
      {key::kRight, {}},
      {key::kHome, {}},
      {key::kEnd, {}},
      {key::kIns, {}},
      {key::kDel, {}},
      {key::kBackspace, {}},
      {KeyForChar('a'), {}},
      {KeyForChar('Q'), {}},
      {CtrlKey('B'), {}},
      {AltKey('H'), {}},
      {AltKey('K'), {}},
      // A letter key's scan code with a character is a character, not an Alt key.
      {MakeKey(48, 'b'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(EntryKeyFilter(c.key), c.exit);
  }
}

// Tab (15), Shift-Tab (150) and the codes 97 to 99 are absent here although the filter returns
// them, so this set alone does not decide every exit.
TEST(EntryKeyFilterTest, ExitSetIsExactlyTheCommandScanCodes) {
  const int in[] = {1,  16, 17, 18, 19, 20, 22, 23, 24, 25,  28,  30,  31,  32,  33,
                    34, 38, 44, 45, 46, 48, 49, 50, 59, 60,  61,  62,  63,  64,  65,
                    66, 67, 68, 72, 73, 80, 81, 91, 93, 104, 105, 115, 116, 130, 131};
  int count = 0;
  for (int scan = 0; scan < 256; ++scan) count += InEntryExitSet(scan) ? 1 : 0;
  // This loop catches a code missing from the set and the count below catches an extra one.
  // Together they prove equality as long as the list holds no duplicates.
  for (int scan : in) EXPECT_TRUE(InEntryExitSet(scan)) << scan;
  EXPECT_EQ(count, static_cast<int>(std::size(in)));
}

}  // namespace
}  // namespace mx::display
