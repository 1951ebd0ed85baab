// Normalisation of calls and the walk through a hand-made table, path by path.
#include <gtest/gtest.h>

#include "countries/call_walk.h"
#include "walk_table.h"

namespace mx {
namespace {

TEST(LookupText, PortableAndSpecialForms) {
  struct Case {
    const char* call;
    const char* text;
  } cases[] = {
      {"W9QX/W8", "W9QX"},
      {"VE3/W9QX", "VE3"},
      {"KH6/W9QX", "KH6"},
      {"W1XYZA/KH6", "W1XYZA/KH6"},
      {"FR5XY/G", "FR1G"},
      {"FR5XY/T", "FR1T"},
      {"FR5XY/J", "FR1J"},
      {"FR5XY/E", "FR1E"},
      {"SV2XYZ/A", "SVA"},
      {"FR/G", "FR"},
      {"FR5XY/X", "FR5XY/X"},
      {"SV2XYZ/P", "SV2XYZ/P"},
      {"W/K1ABC", "W/K1ABC"},
      {"W1AW", "W1AW"},
      {"G", "G"},
      {"W1AW/P", "W1AW"},
      {"DL/W1AW", "DL"},
  };
  for (const Case& k : cases) {
    std::string want = k.text;
    want.resize(11, ' ');
    EXPECT_EQ(LookupText(k.call), want) << k.call;
  }
  EXPECT_EQ(TextLength("KH6 X      "), 3);
  EXPECT_EQ(TextLength("KA1BCDEFGHI"), 11);
  EXPECT_EQ(TextLength("           "), 0);
}

TEST(WalkCall, EveryPath) {
  AssignTable t = testing::WalkTable();
  t.ApplyStartupOverrides();
  struct Case {
    const char* call;
    Walk::Kind kind;
    int value;
  } cases[] = {
      {"G", Walk::kCountry, 6},   // a lone G is looked up as G3
      {"K", Walk::kTooShort, 0},  // K is no single-character prefix
      {"A", Walk::kTooShort, 0},
      {"", Walk::kTooShort, 0},
      {"KH", Walk::kTooShort, 0},  // continuation, but the call ends
      {"KH6", Walk::kCountry, 8},
      {"KH6/W9QX", Walk::kCountry, 8},
      {"KH7", Walk::kTooShort, 0},  // second descent needs a fourth character
      {"KH7KA", Walk::kCountry, 11},
      {"KH7AB", Walk::kCountry, 8},
      {"W9QX/W8", Walk::kCountry, 2},
      {"VE3/W9QX", Walk::kCountry, 7},
      {"W1XYZA/KH6", Walk::kCountry, 2},
      {"FR5XY/G", Walk::kCountry, 9},
      {"FR5XY", Walk::kCountry, 5},
      {"FR/G", Walk::kTooShort, 0},
      {"SV2XYZ/A", Walk::kCountry, 10},
      {"SV2XYZ", Walk::kCountry, 2},
      {"K1ABC", Walk::kChoiceList, testing::kChoiceTwoChoosable},
      {"K4ABC", Walk::kUnassigned, 0},
      {"W/K1ABC", Walk::kNoIndex, 0},  // the slash reached during the walk
      {"w1aw", Walk::kNoIndex, 0},
      {"Kh6", Walk::kNoIndex, 0},
      {"Q1ABC", Walk::kUnassigned, 0},     // entry 20: no valid kind
      {"Q2ABC", Walk::kUnassigned, 0},     // 950
      {"Q3ABC", Walk::kUnassigned, 0},     // negative
      {"KA1BCDEFGHI", Walk::kCountry, 3},  // 11 characters, no blank
      {"KH6 X", Walk::kCountry, 8},
      {"ZL1ABC", Walk::kCountry, 386},  // the start-up overrides of row 78
      {"ZL8AA", Walk::kCountry, 312},
      {"ZL2ABC", Walk::kUnassigned, 0},
  };
  for (const Case& k : cases) {
    Walk w = WalkCall(t, k.call);
    EXPECT_EQ(w.kind, k.kind) << k.call;
    if (w.kind == k.kind && (k.kind == Walk::kCountry || k.kind == Walk::kChoiceList)) {
      EXPECT_EQ(w.value, k.value) << k.call;
    }
  }
}

TEST(ResolveSilent, NumbersOfEachOutcome) {
  AssignTable t = testing::WalkTable();
  EXPECT_EQ(ResolveSilent(t, "KH6XX"), 8);
  EXPECT_EQ(ResolveSilent(t, "K1ABC"), 999);  // a choice list is not decided silently
  EXPECT_EQ(ResolveSilent(t, "K4ABC"), 999);  // unassigned
  EXPECT_EQ(ResolveSilent(t, "K"), 0);
  EXPECT_EQ(ResolveSilent(t, "W/K1ABC"), 0);
}

TEST(ChoiceListRow, EndsAtTheFirstZero) {
  AssignTable t = testing::WalkTable();
  EXPECT_EQ(ChoiceListRow(t, testing::kChoiceTwoChoosable), (std::vector<int>{2, 3}));
  EXPECT_TRUE(ChoiceListRow(t, 150).empty());
  for (int c = 1; c <= 36; ++c) t.SetEntry(151, c, static_cast<int16_t>(c + 1));
  EXPECT_EQ(ChoiceListRow(t, 151).size(), 36u);
}

}  // namespace
}  // namespace mx
