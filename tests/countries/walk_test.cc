// Normalisation of calls and the walk through a hand-made table, path by path.
#include <gtest/gtest.h>

#include "countries/call_walk.h"
#include "countries/unasked_country.h"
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
    Walk w = WalkCall(t, ExactCalls(), k.call);
    EXPECT_EQ(w.kind, k.kind) << k.call;
    if (w.kind == k.kind && (k.kind == Walk::kCountry || k.kind == Walk::kChoiceList)) {
      EXPECT_EQ(w.value, k.value) << k.call;
    }
  }
}

TEST(ResolveSilent, NumbersOfEachOutcome) {
  AssignTable t = testing::WalkTable();
  EXPECT_EQ(ResolveSilent(t, ExactCalls(), "KH6XX"), 8);
  EXPECT_EQ(ResolveSilent(t, ExactCalls(), "K1ABC"), 999);  // a choice list is not decided silently
  EXPECT_EQ(ResolveSilent(t, ExactCalls(), "K4ABC"), 999);  // unassigned
  EXPECT_EQ(ResolveSilent(t, ExactCalls(), "K"), 0);
  EXPECT_EQ(ResolveSilent(t, ExactCalls(), "W/K1ABC"), 0);
}

// The exact calls and long prefixes of EXACT.PBF decide before the table: a call the table
// would offer a choice for, or give another country, resolves to its own.
TEST(WalkCall, ExactCallsAndLongPrefixesComeFirst) {
  AssignTable t = testing::WalkTable();
  ExactCalls exact;
  exact.Assign({{"K1DXP", 9}, {"W1AW/P", 10}, {"KH6XY", 11, true}, {"KH6XYZ", 5, true}});
  struct Case {
    const char* call;
    Walk::Kind kind;
    int value;
  } cases[] = {
      {"K1DXP", Walk::kCountry, 9},                                 // K1 is a choice list
      {"K1DXP      ", Walk::kCountry, 9},                           // the Call field's blanks
      {"K1DXPA", Walk::kChoiceList, testing::kChoiceTwoChoosable},  // not the listed call
      {"W1AW/P", Walk::kCountry, 10},  // a call is matched whole, suffix and all
      {"W1AW", Walk::kCountry, 2},
      {"KH6XYA", Walk::kCountry, 11},     // a long prefix
      {"KH6XYZ9", Walk::kCountry, 5},     // the longest one that begins the call
      {"KH6XYA/P", Walk::kCountry, 11},   // the lookup text, not the suffix, decides
      {"KH6XX", Walk::kCountry, 8},       // the table
      {"VE3/KH6XYA", Walk::kCountry, 7},  // looked up as VE3
  };
  for (const Case& k : cases) {
    Walk w = WalkCall(t, exact, k.call);
    EXPECT_EQ(w.kind, k.kind) << k.call;
    if (w.kind == k.kind) {
      EXPECT_EQ(w.value, k.value) << k.call;
    }
  }
  EXPECT_EQ(ResolveSilent(t, exact, "K1DXP"), 9);
}

TEST(UnaskedCountry, ChoiceOfStatesGivesTheirCountry) {
  AssignTable t;
  const int w = CharIndex('W'), k = CharIndex('K'), v = CharIndex('V');
  // Choice-list rows hold plain country numbers.
  t.SetEntry(w, CharIndex('1'), kFirstChoiceRow);  // W1: a choice of New England states
  t.SetEntry(kFirstChoiceRow, 1, 330);
  t.SetEntry(kFirstChoiceRow, 2, 331);
  t.SetEntry(k, CharIndex('1'), kFirstChoiceRow + 1);  // a choice of unrelated countries
  t.SetEntry(kFirstChoiceRow + 1, 1, 330);
  t.SetEntry(kFirstChoiceRow + 1, 2, 120);
  t.SetEntry(v, CharIndex('E'), kCountryEntryBase + 324);
  ExactCalls exact;
  exact.Assign({{"W1UN", 151}});
  struct {
    const char* call;
    int country;
  } cases[] = {{"W1AW", 314}, {"K1ABC", 0}, {"VE3ABC", 324}, {"ZZ1ZZ", 0}, {"W1UN", 151}};
  for (const auto& c : cases) EXPECT_EQ(UnaskedCountry(t, exact, c.call), c.country) << c.call;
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
